#pragma once

// What a host's audio thread and automation thread do to a processor, one step at a time.
#include "concurrency/RepeatingThread.h"

#include "plugin/TaveluneAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>

// Blocks of a loud sine with silent stretches, processed in place; remembers whether any output
// sample was not finite. Everything is allocated before the thread starts.
class AudioSteps
{
public:
    AudioSteps (TaveluneAudioProcessor& p, double sampleRate, int blockSize)
        : processor (p), buffer (2, blockSize)
    {
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void operator()()
    {
        const auto silent = (block++ / 8) % 2 == 1;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, silent ? 0.0f : 0.9f * std::sin ((float) (phase + i) * 0.05f));

        phase += buffer.getNumSamples();
        processor.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    allFinite = false;
    }

    bool outputWasAlwaysFinite() const { return allFinite.load(); }

private:
    TaveluneAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    long block = 0, phase = 0;
    std::atomic<bool> allFinite { true };
};

// One automation point as a host's wrapper applies it: a random parameter moved to a random place.
// Gestures belong to whoever edits by hand (the editor), not to automation. A short pause follows,
// as between a host's points; without it the thread would hold the parameters' listener locks
// nearly all the time and starve the message thread.
class AutomationSteps
{
public:
    AutomationSteps (TaveluneAudioProcessor& p, juce::int64 seed) : parameters (p.getParameters()), random (seed) {}

    void operator()()
    {
        parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
        std::this_thread::sleep_for (std::chrono::microseconds (20));
    }

private:
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::Random random;
};
