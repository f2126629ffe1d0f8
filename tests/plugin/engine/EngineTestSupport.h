#pragma once

#include "plugin/engine/ReferenceTapeEngine.h"
#include "plugin/engine/TestAccess.h"

#include <functional>

// Sets every parameter through the host-facing path (snapped to its grid) and returns the raw
// values the engine will read.
TapeSettings applySettings (TaveluneAudioProcessor& processor, const TapeSettings& settings);

// A stereo-or-wider programme that reaches full scale, has quiet and silent stretches, and differs
// between channels: enough to move the limiter, the envelope, the gate and the automatic gain.
juce::AudioBuffer<float> makeProgramme (int numChannels, int numSamples, double sampleRate);

juce::AudioBuffer<float> whiteNoise (int numChannels, int numSamples, float level);

// Block sizes for a render: the block index gives the next size.
using BlockPattern = std::function<int (int blockIndex)>;

BlockPattern fixedBlocks (int size);

// Renders the whole input through processBlock block by block and returns the output;
// beforeBlock, when given, runs before each block (to change parameters, for example).
juce::AudioBuffer<float> renderProcessor (TaveluneAudioProcessor& processor,
                                          const juce::AudioBuffer<float>& input,
                                          const BlockPattern& blocks,
                                          const std::function<void (int blockIndex)>& beforeBlock = {});

juce::AudioBuffer<float> renderReference (ReferenceTapeEngine& reference,
                                          const juce::AudioBuffer<float>& input,
                                          const BlockPattern& blocks,
                                          const std::function<TapeSettings (int blockIndex)>& settingsForBlock);

// Largest absolute difference over all channels and samples, with where it happened.
struct Difference
{
    float largest = 0.0f;
    int channel = -1, sample = -1;
};

Difference largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

std::ostream& operator<< (std::ostream& out, const Difference& d);

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);

// The lag in samples (0..maxLag) at which the output best matches the input, on channel 0.
int bestLag (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int maxLag);
