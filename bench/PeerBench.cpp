// What a JUCE user might chain instead: chorus for the wow, a tanh wave shaper, a state-variable
// low-pass, a compressor, and white noise on top.
#include "BenchSignal.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
class PeerChain
{
public:
    PeerChain (double sampleRate, int blockSize)
    {
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };

        chorus.prepare (spec);
        chorus.setRate (1.2f);
        chorus.setDepth (0.35f);
        chorus.setCentreDelay (6.0f);
        chorus.setFeedback (0.0f);
        chorus.setMix (1.0f);

        shaper.prepare (spec);
        shaper.functionToUse = [] (float x) { return std::tanh (x); };

        filter.prepare (spec);
        filter.setCutoffFrequency (7250.0f);

        compressor.prepare (spec);
        compressor.setThreshold (-18.0f);
        compressor.setRatio (2.0f);
        compressor.setAttack (5.0f);
        compressor.setRelease (120.0f);
    }

    // Kept out of line so that profilers (callgrind) can count it per block.
    __attribute__ ((noinline)) void process (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;
        juce::dsp::AudioBlock<float> block (buffer);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        chorus.process (context);
        shaper.process (context);
        filter.process (context);
        compressor.process (context);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* samples = buffer.getWritePointer (c);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] += (random.nextFloat() * 2.0f - 1.0f) * 1e-3f;
        }
    }

private:
    juce::dsp::Chorus<float> chorus;
    juce::dsp::WaveShaper<float> shaper;
    juce::dsp::StateVariableTPTFilter<float> filter;
    juce::dsp::Compressor<float> compressor;
    juce::Random random { 5 };
};

void peerChain (benchmark::State& state)
{
    runBlocks<PeerChain> (state);
}
} // namespace

BENCHMARK (peerChain)->Apply (addRatesAndBlocks)->Unit (benchmark::kMicrosecond);
