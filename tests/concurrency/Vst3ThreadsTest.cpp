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
// The automation points' sample offsets are drawn from 0 to kBlockSize − 1, so every offset falls
// inside the block.
constexpr int32 kBlockSize = 256;
constexpr long kMinRounds = 300;

// One process call after another, each with a few automation points and a loud input.
class ProcessCalls
{
public:
    // The ids are read from the edit controller, so automation can reach every parameter the
    // plugin exposes.
    ProcessCalls (Vst::IAudioProcessor& p, std::vector<Vst::ParamID> ids)
        : processor (p), parameterIds (std::move (ids))
    {
        process.data.inputParameterChanges = &changes;
    }

    void operator()()
    {
        changes.clear();

        // Each block gets between zero and three points; the loop counts down from the drawn
        // number.
        for (int point = random.nextInt (4); --point >= 0;)
        {
            int32 index = 0;
            const auto id = parameterIds[(size_t) random.nextInt ((int) parameterIds.size())];

            // With at most three points, at most three ids can be requested, so the 16-queue limit
            // is never reached here; the check simply follows the interface.
            if (auto* queue = changes.addParameterData (id, index))
                queue->addPoint (random.nextInt (kBlockSize), random.nextDouble(), index);
        }

        // Noise evenly spread over [−1, 1) gives a loud input without any silent stretches.
        for (auto& channel : process.input)
            for (auto& sample : channel)
                sample = random.nextFloat() * 2.0f - 1.0f;

        processor.process (process.data);

        for (const auto& channel : process.output)
            for (const auto sample : channel)
            {
                if (! std::isfinite (sample))
                    allFinite = false;

                // heard becomes true the first time any nonzero sample appears, so outputWasHeard
                // only proves the plugin produced sound at some point.
                if (sample != 0.0f)
                    heard = true;
            }
    }

    bool outputWasAlwaysFinite() const { return allFinite.load(); }
    bool outputWasHeard() const { return heard.load(); }

private:
    Vst::IAudioProcessor& processor;
    std::vector<Vst::ParamID> parameterIds;
    juce::Random random { 5 };
    StereoProcessData process { kBlockSize };
    HostParameterChanges changes;
    std::atomic<bool> allFinite { true }, heard { false };
};

// Members are built in the order they are declared (module, factory, plugin) and destroyed in
// reverse, so the instance and the factory are released before the module goes away.
class Vst3Threads : public ::testing::Test
{
protected:
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();
    PluginInstance plugin { *factory };

    // This asks the controller for the info at each index from 0 to getParameterCount() − 1 and
    // collects each info's id, in the controller's own order.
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

    ASSERT_TRUE (plugin.startProcessing (48000.0, kBlockSize));

    ProcessCalls audio (*plugin.processor, ids);
    juce::Random random (6);
    auto saved = plugin.saveState();

    {
        RepeatingThread audioThread (std::ref (audio));

        // Every four rounds the message thread saves, restores, sets a random parameter and then
        // reads that parameter's value back as text.
        runOnMessageThreadAlongside ({ &audioThread }, kMinRounds, [&] (long round)
        {
            const auto id = ids[(size_t) random.nextInt ((int) ids.size())];

            switch (round % 4)
            {
                // Because saved is replaced every fourth round, the restore in the following round
                // applies a state captured while automation was running.
                case 0: saved = plugin.saveState(); break;
                case 1: plugin.restoreState (saved); break;
                case 2: plugin.controller->setParamNormalized (id, random.nextDouble()); break;
                default:
                {
                    Vst::String128 text {};
                    // This reads the current normalized value and converts it to text; the text is
                    // then thrown away, since only the controller's read path is being run during
                    // processing.
                    plugin.controller->getParamStringByValue (id, plugin.controller->getParamNormalized (id), text);
                    break;
                }
            }
        });
    }

    // The audio thread has already been joined when its scope closed, so processing stops with no
    // process call in progress.
    plugin.stopProcessing();

    EXPECT_TRUE (audio.outputWasAlwaysFinite());
    EXPECT_TRUE (audio.outputWasHeard());

    // Whatever the threads did, a saved state restores to itself.
    saved = plugin.saveState();
    // With no other threads running, saving, restoring and saving again must give exactly the same
    // bytes.
    plugin.restoreState (saved);
    EXPECT_EQ (plugin.saveState(), saved);
}
