#pragma once

#include "plugin/KeptValueNotice.h"
#include "plugin/TapeEngineConstants.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// One per plug-in instance: the parameters, the tape engine and the answers the host asks for.
class TaveluneAudioProcessor : public juce::AudioProcessor
{
public:
    TaveluneAudioProcessor();
    ~TaveluneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState apvts;

private:
    // Lets tests read engine state and seed the random generator; the product never uses it.
    friend struct TaveluneAudioProcessorTestAccess;

    double currentSampleRate = TapeEngineConstants::fallbackSampleRate;
    juce::dsp::Oscillator<float> wowLfo;
    std::array<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>, 2> delayLines;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> tapeFilters;
    juce::Random random;
    int wowDriftHold = 0;
    float wowDriftTarget = 0.0f;
    float wowDriftValue = 0.0f;
    float hissFilterState[2] = { 0.0f, 0.0f };
    juce::AudioBuffer<float> noiseBuffer;
    int wobbleHold = 0;
    float wobbleTarget = 0.0f;
    float wobbleValue = 0.0f;
    float crackleLevel = 0.0f;
    float inputEnvelope = 0.0f;
    float noiseGate = 0.0f;
    float limiterGain = 1.0f;
    float inputPower = 0.0f;
    float outputPower = 0.0f;
    float autoGain = 1.0f;

    // Additions to the engine: the eleven raw parameter values in the order a block reads them,
    // looked up by ID once instead of every block, and whether prepareToPlay has run yet.
    static constexpr size_t numRawParameterValues = 11;
    std::array<std::atomic<float>*, numRawParameterValues> rawParameterValues;
    bool enginePrepared = false;

    // Heard after every other listener of a parameter change; see KeptValueNotice.h.
    KeptValueNotice keptValueNotice { *this };

    static std::array<std::atomic<float>*, numRawParameterValues> findRawParameterValues (
        juce::AudioProcessorValueTreeState& state);

    void holdSnappedDefaults();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaveluneAudioProcessor)
};
