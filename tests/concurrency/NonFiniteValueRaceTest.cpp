// Values that are no number, handed to one parameter of the built Tavelune.vst3 by two of the
// host's threads at once: the audio thread's automation and, on the message thread, the user's edits
// through the controller or a restored session. Whatever the interleaving, the output stays finite,
// nothing recurses without end, and the saved state holds numbers only.
#include "concurrency/HostParameterChanges.h"
#include "concurrency/RepeatingThread.h"
#include "vst3/Vst3PluginHost.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace vst3test;

namespace
{
// A small block means many process calls, and so many chances to interleave, within each case's
// time.
constexpr int32 kBlockSize = 64;
// Each case runs at least this long, and keeps going until the audio thread has also completed 100
// blocks.
constexpr double kSecondsPerCase = 2.0;
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// notANumberThenFinite gives Age 0.6 on even blocks and NaN on odd ones; finiteOnly alternates
// between 0.7 and 0.3.
enum class AudioValues { notANumberThenFinite, finiteOnly };
// This is what the message thread repeats: NaN every time, 0.8 and 0.2 alternately, NaN
// alternating with 0.4, or a restore of the state saved right after the instance was created.
enum class MessageThreadStep { controllerNotANumber, controllerFinite, controllerBoth, restoreState };

struct RaceCase
{
    const char* name;
    AudioValues audio;
    MessageThreadStep messageThread;
};

// Every case except "audio finite, controller finite" has a NaN coming from at least one thread.
const RaceCase kCases[] = {
    { "audio NaN and finite, controller NaN", AudioValues::notANumberThenFinite, MessageThreadStep::controllerNotANumber },
    { "audio NaN and finite, controller finite", AudioValues::notANumberThenFinite, MessageThreadStep::controllerFinite },
    { "audio NaN and finite, controller both", AudioValues::notANumberThenFinite, MessageThreadStep::controllerBoth },
    { "audio NaN and finite, state restored", AudioValues::notANumberThenFinite, MessageThreadStep::restoreState },
    { "audio finite, controller NaN", AudioValues::finiteOnly, MessageThreadStep::controllerNotANumber },
    { "audio finite, controller both", AudioValues::finiteOnly, MessageThreadStep::controllerBoth },
};

// Block after block of a loud sine, each handing Age the next of its values at the block's start.
class AgeAutomation
{
public:
    AgeAutomation (Vst::IAudioProcessor& p, AudioValues v) : processor (p), values (v)
    {
        // The change list is attached to the process data once; each call then empties it and
        // refills it.
        process.data.inputParameterChanges = &changes;
    }

    void operator()()
    {
        // For example, block 0 is even and gets 0.6 (or 0.7 with finiteOnly), and block 1 is odd
        // and gets NaN (or 0.3).
        const auto odd = (block++ % 2) == 1;
        const auto value = values == AudioValues::finiteOnly ? (odd ? 0.3 : 0.7) : (odd ? kNotANumber : 0.6);

        // The list is cleared first, so it holds exactly one queue with one point at offset 0, and
        // the value takes effect from the block's first sample.
        changes.clear();
        int32 index = 0;
        changes.addParameterData (ageId, index)->addPoint (0, value, index);

        // The phase advances by kBlockSize per call, so the sine runs on without a break from one
        // block to the next.
        for (auto& channel : process.input)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = 0.8f * std::sin (0.03f * (float) (phase + (long) i));

        phase += kBlockSize;
        processor.process (process.data);

        for (const auto& channel : process.output)
            for (const auto sample : channel)
                if (! std::isfinite (sample))
                    allFinite = false;
    }

    bool outputWasAlwaysFinite() const { return allFinite.load(); }

private:
    Vst::IAudioProcessor& processor;
    const AudioValues values;
    const Vst::ParamID ageId = parameterIdFromText ("age");
    StereoProcessData process { kBlockSize };
    HostParameterChanges changes;
    long block = 0, phase = 0;
    std::atomic<bool> allFinite { true };
};

bool holdsNumbersOnly (const std::vector<char>& chunk)
{
    // Any "nan" or "inf" in the lowercased text fails the check, which also covers spellings such
    // as "NaN", "-inf" and "Infinity".
    const auto text = juce::String (std::string (chunk.begin(), chunk.end())).toLowerCase();
    return ! text.contains ("nan") && ! text.contains ("inf");
}
} // namespace

TEST (NonFiniteValueRace, TwoThreadsHandingOneParameterValuesThatAreNoNumber)
{
    Vst3Module module;
    const auto factory = module.createFactory();
    const auto ageId = parameterIdFromText ("age");

    for (const auto& raceCase : kCases)
    {
        SCOPED_TRACE (raceCase.name);
        // Each case gets a fresh instance, so nothing left over from a previous case can hide or
        // cause a failure.
        PluginInstance plugin (*factory);
        // This state is saved before any processing or edits, so it holds the instance's initial
        // values for the restoreState case.
        const auto saved = plugin.saveState();
        ASSERT_TRUE (plugin.startProcessing (48000.0, kBlockSize));

        AgeAutomation audio (*plugin.processor, raceCase.audio);
        long messageRounds = 0, audioRounds = 0;
        const auto start = juce::Time::getMillisecondCounterHiRes();

        {
            RepeatingThread audioThread (std::ref (audio));
            const auto end = start + kSecondsPerCase * 1000.0;

            // Requiring both the time limit and 100 audio blocks means a slow or starved audio
            // thread still sees enough overlap with the message thread.
            for (; juce::Time::getMillisecondCounterHiRes() < end || audioThread.getRounds() < 100; ++messageRounds)
            {
                const auto odd = (messageRounds % 2) == 1;

                switch (raceCase.messageThread)
                {
                    case MessageThreadStep::controllerNotANumber: plugin.controller->setParamNormalized (ageId, kNotANumber); break;
                    case MessageThreadStep::controllerFinite:     plugin.controller->setParamNormalized (ageId, odd ? 0.2 : 0.8); break;
                    case MessageThreadStep::controllerBoth:       plugin.controller->setParamNormalized (ageId, odd ? kNotANumber : 0.4); break;
                    case MessageThreadStep::restoreState:         plugin.restoreState (saved); break;
                }

                // Delivering the queued messages after each call lets updates posted by either
                // thread run on this thread while the race is still going.
                dispatchPendingMessages();
            }

            // stop() joins the thread, so the round count read next is final and the audio object
            // is no longer touched by another thread.
            audioThread.stop();
            audioRounds = audioThread.getRounds();
        }

        std::printf ("%s: %ld blocks and %ld message-thread calls in %.1f s\n", raceCase.name, audioRounds, messageRounds,
                     (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);

        EXPECT_TRUE (audio.outputWasAlwaysFinite());
        EXPECT_GT (messageRounds, 100);

        // The tape plays on afterwards, and the state holds numbers only, Age's a finite one.
        AgeAutomation finite (*plugin.processor, AudioValues::finiteOnly);
        // Processes one block with a finite Age (0.7 at block 0) on the same processor, showing
        // that processing recovers after the race.
        finite();
        EXPECT_TRUE (finite.outputWasAlwaysFinite());

        const auto chunk = plugin.saveState();
        EXPECT_TRUE (holdsNumbersOnly (chunk)) << std::string (chunk.begin(), chunk.end());
        plugin.stopProcessing();
    }
}
