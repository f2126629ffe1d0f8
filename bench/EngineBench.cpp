// processBlock of the real processor, every part of the effect active.
#include "BenchSignal.h"

#include "plugin/TaveluneAudioProcessor.h"

namespace
{
void setParameter (TaveluneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void engine (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    // The defaults (noise on, age 50, full mix) plus drift and wear, so that every random draw
    // and every stage runs.
    TaveluneAudioProcessor processor;
    setParameter (processor, "wowDrift", 30.0f);
    setParameter (processor, "hissAge", 30.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    BenchSignal signal (sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        signal.fill (buffer);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrameCounters (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (engine)->Apply (addRatesAndBlocks)->Unit (benchmark::kMicrosecond);
