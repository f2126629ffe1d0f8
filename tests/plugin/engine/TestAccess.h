/*
 * Snapshots the processor's scalar engine state into EngineState, which compares and prints its
 * fields through one tuple of references, and gives tests direct access to processor members. The
 * test-access struct replaces the random generator with a seeded one and reads filter cutoffs,
 * delay capacities, the LFO frequency, the sample rate and the noise buffer by name. EngineState
 * is built by aggregate initialisation, so the order in state() must follow the field order of the
 * struct.
 */
#pragma once

#include "plugin/TaveluneAudioProcessor.h"

#include <ostream>
#include <tuple>

// The engine's scalar state at one moment, for comparing and printing.
struct EngineState
{
    int wowDriftHold;
    float wowDriftTarget, wowDriftValue;
    float hissFilterState0, hissFilterState1;
    int wobbleHold;
    float wobbleTarget, wobbleValue, crackleLevel, inputEnvelope, noiseGate, limiterGain, inputPower,
          outputPower, autoGain;

    // The tuple order matches the field order, so == compares every field; adding a field means
    // adding it here, in the stream operator and in state().
    auto tie() const
    {
        return std::tie (wowDriftHold, wowDriftTarget, wowDriftValue, hissFilterState0, hissFilterState1,
                         wobbleHold, wobbleTarget, wobbleValue, crackleLevel, inputEnvelope, noiseGate,
                         limiterGain, inputPower, outputPower, autoGain);
    }

    // Floats are compared exactly, so two states that differ by a single rounding step count as
    // unequal.
    bool operator== (const EngineState& other) const { return tie() == other.tie(); }
    bool operator!= (const EngineState& other) const { return ! (*this == other); }
};

// Lets gtest print a whole state when an equality expectation fails.
inline std::ostream& operator<< (std::ostream& out, const EngineState& s)
{
    return out << "{drift " << s.wowDriftHold << " " << s.wowDriftTarget << " " << s.wowDriftValue
               << ", hiss " << s.hissFilterState0 << " " << s.hissFilterState1
               << ", wobble " << s.wobbleHold << " " << s.wobbleTarget << " " << s.wobbleValue
               << ", crackle " << s.crackleLevel << ", envelope " << s.inputEnvelope
               << ", gate " << s.noiseGate << ", limiter " << s.limiterGain
               << ", powers " << s.inputPower << " " << s.outputPower << ", autoGain " << s.autoGain << "}";
}

// The tests' way into the engine members: seeding the random generator and reading state.
struct TaveluneAudioProcessorTestAccess
{
    // Replaces the generator outright, so the random sequence restarts from the seed whatever was
    // drawn before.
    static void seed (TaveluneAudioProcessor& p, juce::int64 seed) { p.random = juce::Random (seed); }

    // Only hissFilterState[0] and [1] are captured.
    static EngineState state (const TaveluneAudioProcessor& p)
    {
        return { p.wowDriftHold, p.wowDriftTarget, p.wowDriftValue, p.hissFilterState[0], p.hissFilterState[1],
                 p.wobbleHold, p.wobbleTarget, p.wobbleValue, p.crackleLevel, p.inputEnvelope, p.noiseGate,
                 p.limiterGain, p.inputPower, p.outputPower, p.autoGain };
    }

    static double currentSampleRate (const TaveluneAudioProcessor& p) { return p.currentSampleRate; }
    static float wowTargetHz (const TaveluneAudioProcessor& p) { return p.wowLfo.getFrequency(); }
    // The index k picks one of the per-channel delay lines; tapeCutoff uses the same kind of index
    // for the per-channel filters.
    static int delayCapacity (const TaveluneAudioProcessor& p, size_t k) { return p.delayLines[k].getMaximumDelayInSamples(); }
    static float tapeCutoff (const TaveluneAudioProcessor& p, size_t k) { return p.tapeFilters[k].getCutoffFrequency(); }
    // Returns a reference into the processor, which is valid only while that processor lives.
    static const juce::AudioBuffer<float>& noiseBuffer (const TaveluneAudioProcessor& p) { return p.noiseBuffer; }
};
