/*
 * Loads the plug-in bundle through the VST3 test host and checks its audio component: one stereo
 * bus each way and no event buses, refusal of every other arrangement tried, 32-bit processing
 * with no latency, a 50 ms tail at the set rate, and finite, audible output at sample rates no
 * host should use. Each test gets a fresh module, factory and instance from the fixture.
 */
#include "plugin/engine/HostileSignal.h"
#include "vst3/Vst3PluginHost.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vst3test;

namespace
{
class AudioComponent : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the module exists before the factory made from it
    // and the factory before the instance; destruction runs in reverse, releasing the instance
    // first.
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();
    PluginInstance plugin { *factory };

    tresult arrange (Vst::SpeakerArrangement in, Vst::SpeakerArrangement out)
    {
        return plugin.processor->setBusArrangements (&in, 1, &out, 1);
    }

    Vst::SpeakerArrangement current (Vst::BusDirection direction)
    {
        // Starts at 0, the SDK's empty arrangement, so a call that writes nothing reads as empty,
        // not as stereo; the call's result is not checked.
        Vst::SpeakerArrangement arrangement = 0;
        plugin.processor->getBusArrangement (direction, 0, arrangement);
        return arrangement;
    }
};
} // namespace

TEST_F (AudioComponent, OneStereoAudioBusEachWayAndNoEventBuses)
{
    ASSERT_EQ (plugin.component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    ASSERT_EQ (plugin.component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (plugin.component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (plugin.component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    const std::pair<Vst::BusDirection, const char*> buses[] = { { Vst::kInput, "Input" }, { Vst::kOutput, "Output" } };

    for (const auto& [direction, name] : buses)
    {
        Vst::BusInfo info {};
        ASSERT_EQ (plugin.component->getBusInfo (Vst::kAudio, direction, 0, info), kResultOk);
        EXPECT_EQ (toUtf8 (info.name), name);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (info.busType, Vst::kMain);
        EXPECT_TRUE ((info.flags & Vst::BusInfo::kDefaultActive) != 0);
        EXPECT_EQ (current (direction), Vst::SpeakerArr::kStereo);
    }
}

TEST_F (AudioComponent, AcceptsOnlyStereoInWithStereoOut)
{
    namespace Arr = Vst::SpeakerArr;
    struct Case { const char* name; Vst::SpeakerArrangement in, out; bool accepted; };
    const Case cases[] = {
        { "stereo / stereo", Arr::kStereo, Arr::kStereo, true },
        { "mono / stereo",   Arr::kMono,   Arr::kStereo, false },
        { "stereo / mono",   Arr::kStereo, Arr::kMono,   false },
        { "empty / stereo",  Arr::kEmpty,  Arr::kStereo, false },
        { "5.1 / 5.1",       Arr::k51,     Arr::k51,     false },
    };

    for (const auto& c : cases)
    {
        // Only kResultTrue counts as accepted; kResultFalse or any error counts as refused.
        EXPECT_EQ (arrange (c.in, c.out) == kResultTrue, c.accepted) << c.name;
        // Checked after refused cases too: a refused request must leave both buses stereo.
        EXPECT_EQ (current (Vst::kInput), Arr::kStereo) << c.name;
        EXPECT_EQ (current (Vst::kOutput), Arr::kStereo) << c.name;
    }
}

TEST_F (AudioComponent, ProcessesOnly32BitFloat)
{
    EXPECT_EQ (plugin.processor->canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_NE (plugin.processor->canProcessSampleSize (Vst::kSample64), kResultTrue);
    EXPECT_EQ (plugin.processor->getLatencySamples(), 0u);
}

TEST_F (AudioComponent, TailIsFiftyMillisecondsAtTheProcessingRate)
{
    // 50 ms in samples: 44100 × 0.05 = 2205, 48000 × 0.05 = 2400, 96000 × 0.05 = 4800.
    const std::pair<double, uint32> cases[] = { { 44100.0, 2205 }, { 48000.0, 2400 }, { 96000.0, 4800 } };

    for (const auto& [rate, samples] : cases)
    {
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, rate };
        ASSERT_EQ (plugin.processor->setupProcessing (setup), kResultOk);
        EXPECT_EQ (plugin.processor->getTailSamples(), samples) << rate;
    }
}

// Rates no host should set up, through the real wrapper: activation and processing neither hang
// nor fail, and the tape still plays, with finite output even for wild input samples.
TEST_F (AudioComponent, ImpossibleProcessingRatesStillPlayTheTape)
{
    constexpr int32 blockSize = 256;
    StereoProcessData process (blockSize);

    for (const double rate : impossibleSampleRates())
    {
        SCOPED_TRACE (rate);
        ASSERT_TRUE (plugin.startProcessing (rate, blockSize));
        double energy = 0.0;

        for (int block = 0; block < 40; ++block)
        {
            // Refilled every block so the previous block's injected sample does not remain; the
            // phase runs on from block * blockSize + i, so the sine continues across blocks.
            for (auto& channel : process.input)
                for (size_t i = 0; i < channel.size(); ++i)
                    channel[i] = 0.5f * std::sin (0.05f * (float) (block * blockSize + (int) i));

            // One bad sample per block at index 17, alternating channels: NaN every third block,
            // 1e30 otherwise; block 0 puts NaN in channel 0, block 1 puts 1e30 in channel 1.
            process.input[(size_t) block % 2][17] = block % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0e30f;
            ASSERT_EQ (plugin.processor->process (process.data), kResultOk);

            for (const auto& channel : process.output)
                for (const auto sample : channel)
                {
                    ASSERT_TRUE (std::isfinite (sample)) << "block " << block;
                    energy += (double) sample * sample;
                }
        }

        // The sine alone carries about 2560 over 40 blocks of 256 samples on two channels, so
        // above 1.0 only shows the output is not silent.
        EXPECT_GT (energy, 1.0);
        plugin.stopProcessing();
    }
}
