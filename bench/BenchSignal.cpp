/*
 * Builds the rate and block grid that the benchmarks register, turns iteration counts into
 * per-frame counters, and renders a fixed stereo programme that fill hands out block by block. The
 * seeded generator makes the programme identical on every run.
 */
#include "BenchSignal.h"

#include <cmath>

namespace
{
// 131072 frames, about 2.97 s at 44.1 kHz; every block size divides it, so blocks wrap exactly at
// its end.
constexpr int kProgrammeFrames = 1 << 17;
constexpr int kRates[] = { 44100, 48000, 96000 };
constexpr int kBlocks[] = { 32, 64, 512, 4096 };
} // namespace

void addRatesAndBlocks (benchmark::internal::Benchmark* bench)
{
    bench->ArgNames ({ "rate", "block" });

    for (const auto rate : kRates)
        for (const auto block : kBlocks)
            bench->Args ({ rate, block });
}

void setFrameCounters (benchmark::State& state, int blockSize, double sampleRate)
{
    const auto frames = (double) state.iterations() * blockSize;
    // kIsRate divides by the measured time and kInvert turns frames per second into seconds per
    // frame.
    state.counters["s/frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["RTF"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

BenchSignal::BenchSignal (double sampleRate)
    : programme (2, kProgrammeFrames)
{
    juce::Random random (99);
    const auto twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < kProgrammeFrames; ++i)
    {
        const auto t = i / sampleRate;
        // The level sweeps between 0.05 and 0.95 at 0.7 Hz.
        const auto level = 0.5 + 0.45 * std::sin (twoPi * 0.7 * t);

        for (int c = 0; c < 2; ++c)
        {
            // Channel 0 gets 196 Hz and channel 1 gets 293 Hz, both with a shared 2637 Hz tone.
            const auto tone = 0.6 * std::sin (twoPi * (196.0 + 97.0 * c) * t) + 0.2 * std::sin (twoPi * 2637.0 * t);
            const auto noise = 0.2 * (random.nextDouble() * 2.0 - 1.0);
            programme.setSample (c, i, (float) (level * (tone + noise)));
        }
    }
}

void BenchSignal::fill (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();

    // Blocks longer than the programme would read past its end.
    if (position + n > kProgrammeFrames)
        position = 0;

    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, programme, c, position, n);

    position += n;
}
