// The built Tavelune.vst3 driven as a host drives it from two threads at once: process calls with
// parameter automation on the audio thread, and on the message thread the host saving and
// restoring the state and the user editing parameters through the edit controller.
#include "concurrency/HostParameterChanges.h"
#include "concurrency/RepeatingThread.h"
#include "vst3/Vst3PluginHost.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vst3test;

namespace
{
constexpr int32 kBlockSize = 256;
constexpr long kMinRounds = 300;

// One process call after another, each with a few automation points and a loud input.
class ProcessCalls
{
public:
    ProcessCalls (Vst::IAudioProcessor& p, std::vector<Vst::ParamID> ids)
        : processor (p), parameterIds (std::move (ids))
    {
        for (int c = 0; c < 2; ++c)
        {
            inputPointers[c] = input[c].data();
            outputPointers[c] = output[c].data();
        }

        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputPointers;
        outputBus.channelBuffers32 = outputPointers;

        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = kBlockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
    }

    void operator()()
    {
        changes.clear();

        for (int point = random.nextInt (4); --point >= 0;)
        {
            int32 index = 0;
            const auto id = parameterIds[(size_t) random.nextInt ((int) parameterIds.size())];

            if (auto* queue = changes.addParameterData (id, index))
                queue->addPoint (random.nextInt (kBlockSize), random.nextDouble(), index);
        }

        for (auto& channel : input)
            for (auto& sample : channel)
                sample = random.nextFloat() * 2.0f - 1.0f;

        processor.process (data);

        for (const auto& channel : output)
            for (const auto sample : channel)
                if (! std::isfinite (sample))
                    allFinite = false;
    }

    bool outputWasAlwaysFinite() const { return allFinite.load(); }

private:
    Vst::IAudioProcessor& processor;
    std::vector<Vst::ParamID> parameterIds;
    juce::Random random { 5 };
    std::array<std::array<float, kBlockSize>, 2> input {}, output {};
    float* inputPointers[2] {};
    float* outputPointers[2] {};
    Vst::AudioBusBuffers inputBus, outputBus;
    HostParameterChanges changes;
    Vst::ProcessData data;
    std::atomic<bool> allFinite { true };
};

class Vst3Threads : public ::testing::Test
{
protected:
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();
    PluginInstance plugin { *factory };

    std::vector<Vst::ParamID> parameterIds()
    {
        std::vector<Vst::ParamID> ids;

        for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            plugin.controller->getParameterInfo (i, info);
            ids.push_back (info.id);
        }

        return ids;
    }

};
} // namespace

TEST_F (Vst3Threads, AutomatedProcessingWhileTheHostSavesRestoresAndEdits)
{
    const auto ids = parameterIds();
    ASSERT_FALSE (ids.empty());

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, kBlockSize, 48000.0 };
    ASSERT_EQ (plugin.processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (plugin.component->setActive (true), kResultOk);
    plugin.processor->setProcessing (true);

    ProcessCalls audio (*plugin.processor, ids);
    juce::Random random (6);
    auto saved = plugin.saveState();

    {
        RepeatingThread audioThread (std::ref (audio));

        runOnMessageThreadAlongside ({ &audioThread }, kMinRounds, [&] (long round)
        {
            const auto id = ids[(size_t) random.nextInt ((int) ids.size())];

            switch (round % 4)
            {
                case 0: saved = plugin.saveState(); break;
                case 1: plugin.restoreState (saved); break;
                case 2: plugin.controller->setParamNormalized (id, random.nextDouble()); break;
                default:
                {
                    Vst::String128 text {};
                    plugin.controller->getParamStringByValue (id, plugin.controller->getParamNormalized (id), text);
                    break;
                }
            }
        });
    }

    plugin.processor->setProcessing (false);
    plugin.component->setActive (false);

    EXPECT_TRUE (audio.outputWasAlwaysFinite());

    // Whatever the threads did, a saved state restores to itself.
    saved = plugin.saveState();
    plugin.restoreState (saved);
    EXPECT_EQ (plugin.saveState(), saved);
}
