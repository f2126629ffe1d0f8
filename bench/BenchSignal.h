#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

// The grid every benchmark runs on: sample rates 44.1, 48 and 96 kHz, blocks of 32 to 4096.
void addRatesAndBlocks (benchmark::internal::Benchmark* bench);

// Per stereo frame figures for the console: seconds per frame and the real-time factor.
void setFrameCounters (benchmark::State& state, int blockSize, double sampleRate);

// A few seconds of stereo programme that a benchmark walks through block by block, so that
// every block sees fresh audio: tones, broadband noise and level changes, quiet stretches.
class BenchSignal
{
public:
    explicit BenchSignal (double sampleRate);

    // Fills every sample of the buffer's first two channels with the next frames.
    void fill (juce::AudioBuffer<float>& buffer);

private:
    juce::AudioBuffer<float> programme;
    int position = 0;
};
