#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Parameter values in their own units, as the engine reads them.
struct TapeSettings
{
    float wowRate = 1.2f, wowDepth = 35.0f, wowDrift = 0.0f;
    float hiss = 15.0f, hissTone = 70.0f, hissAge = 0.0f;
    bool noiseEnabled = true;
    int noiseMode = 0;
    float age = 50.0f, mix = 100.0f, output = 0.0f;
};

// The tape effect written a second time, straight from its formulas and without the plug-in's code,
// so the two can be compared sample by sample. One instance stands for one freshly prepared engine.
class ReferenceTapeEngine
{
public:
    // oscillatorHz is the wow oscillator's frequency when preparation happens: 440 on a new
    // processor, the last "wowRate" when it is prepared again.
    ReferenceTapeEngine (double sampleRate, juce::int64 seed, float oscillatorHz = 440.0f);

    void process (juce::AudioBuffer<float>& buffer, const TapeSettings& settings);

private:
    double fs;
    juce::Random random;
    juce::dsp::Oscillator<float> lfo;
    std::array<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>, 2> delays;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> filters;

    int driftHold = 0, wobbleHold = 0;
    float driftTarget = 0, driftValue = 0, wobbleTarget = 0, wobbleValue = 0, crackle = 0;
    float hissState[2] = { 0, 0 };
    float envelope = 0, gate = 0, limiter = 1, powerIn = 0, powerOut = 0, gain = 1;
};
