// processBlock of the real processor, every part of the effect active.
#include "EngineBench.h"

#include "BenchSignal.h"

#include "plugin/ParameterIds.h"
#include "plugin/TaveluneAudioProcessor.h"

namespace
{
long long processBlockCalls = 0;

void setParameter (TaveluneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The real processor, with the defaults (noise on, age 50, full mix) plus drift and wear, so that
// every random draw and every stage runs.
class Engine
{
public:
    Engine (double sampleRate, int blockSize)
    {
        setParameter (processor, ParameterIds::wowDrift, 30.0f);
        setParameter (processor, ParameterIds::hissAge, 30.0f);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        processor.processBlock (buffer, midi);
        ++processBlockCalls;
    }

private:
    TaveluneAudioProcessor processor;
    juce::MidiBuffer midi;
};

void engine (benchmark::State& state)
{
    runBlocks<Engine> (state);
}
} // namespace

long long getEngineProcessBlockCalls()
{
    return processBlockCalls;
}

BENCHMARK (engine)->Apply (addRatesAndBlocks)->Unit (benchmark::kMicrosecond);
