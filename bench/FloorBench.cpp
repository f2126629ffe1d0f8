// The floor: only the per-sample work the tape effect cannot do without, through the same JUCE
// objects the engine uses. One oscillator sample (the sine through its function object) and the
// crackle draw per frame; per channel a Lagrange-3 delay write and read, one tanhf, one
// state-variable filter step and the two noise draws. No envelopes, gains or parameters.
#include "BenchSignal.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace
{
float sine (float x)
{
    return std::sin (x);
}

class FloorKernel
{
public:
    FloorKernel (double sampleRate, int blockSize)
        : lfo (std::function<float (float)> (sine)),
          baseDelay ((float) (sampleRate * 0.006)),
          depth ((float) (sampleRate * 0.00105))
    {
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };
        lfo.prepare (spec);
        lfo.setFrequency (1.2f, true);

        for (auto& d : delays)
        {
            d.prepare (spec);
            d.setMaximumDelayInSamples ((int) std::ceil (sampleRate * 0.02) + 4);
        }

        for (auto& f : filters)
        {
            f.prepare (spec);
            f.setCutoffFrequency (7250.0f);
        }
    }

    // Kept out of line so that profilers (callgrind) can count it per block.
    __attribute__ ((noinline)) void process (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;
        float* channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto delay = lfo.processSample (0.0f) * depth + baseDelay;
            const auto crackle = random.nextFloat();

            for (size_t c = 0; c < 2; ++c)
            {
                delays[c].pushSample (0, channels[c][i]);
                const auto saturated = std::tanh (delays[c].popSample (0, delay) * 2.5f);
                const auto filtered = filters[c].processSample (0, saturated);
                const auto hiss = random.nextFloat();
                const auto crackleNoise = random.nextFloat() * crackle;
                channels[c][i] = filtered + (hiss + crackleNoise) * 1e-3f;
            }
        }
    }

private:
    juce::dsp::Oscillator<float> lfo;
    std::array<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>, 2> delays;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> filters;
    juce::Random random { 5 };
    float baseDelay, depth;
};

void floorKernel (benchmark::State& state)
{
    runBlocks<FloorKernel> (state);
}
} // namespace

BENCHMARK (floorKernel)->Apply (addRatesAndBlocks)->Unit (benchmark::kMicrosecond);
