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

// The measured loop shared by every benchmark: Processor is built from (sampleRate, blockSize) and
// renders each block in place through process (buffer).
template <typename Processor>
void runBlocks (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    Processor processor (sampleRate, blockSize);
    BenchSignal signal (sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        signal.fill (buffer);
        processor.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state, blockSize, sampleRate);
}
