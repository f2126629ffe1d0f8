#include "concurrency/HostParameterChanges.h"
#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace vst3test;

namespace
{
// Every parameter, with a value the host sets before and after the one that is no number; each
// differs from the default, so a value put back to the default would show.
struct Row { const char* id; double normal; };

const Row kParameters[] = {
    { "wowRate", 0.25 }, { "wowDepth", 0.5 },  { "wowDrift", 0.4 },     { "hiss", 0.6 },
    { "hissTone", 0.2 }, { "hissAge", 0.5 },   { "noiseEnabled", 0.0 }, { "noiseMode", 1.0 },
    { "age", 0.9 },      { "mix", 0.5 },       { "output", 0.5 },
};

const double kNonFinite[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity() };

enum class Path { process, controller };

// The text a saved chunk holds as the parameter's value.
std::string savedValue (const std::vector<char>& chunk, const char* id)
{
    const std::string text (chunk.begin(), chunk.end());
    const auto key = std::string ("id=\"") + id + "\" value=\"";
    const auto start = text.find (key);

    if (start == std::string::npos)
        return "(missing)";

    const auto valueStart = start + key.size();
    return text.substr (valueStart, text.find ('"', valueStart) - valueStart);
}

constexpr int32 kBlockSize = 256;
constexpr int kBlocks = 80, kNormalAt = 0, kNonFiniteAt = 10, kNormalAgainAt = 20;

struct Outcome
{
    long nonFiniteSamples = 0;
    double energyAfterwards = 0.0;
    std::vector<char> chunkBefore, chunkWhileItStands, chunkAfterwards;
    double controllerValueWhileItStands = 0.0;
};

// A host that plays a sine through the bundle and hands it one parameter's values at three blocks,
// through process()'s parameter changes or the controller, and saves the state in between.
class HostNonFiniteValues : public ::testing::Test
{
protected:
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();

    Outcome play (Path path, const char* id, double normal, double nonFinite)
    {
        PluginInstance plugin (*factory);
        StereoProcessData process (kBlockSize);
        HostParameterChanges changes;
        const auto paramId = parameterIdFromText (id);
        Outcome outcome;

        EXPECT_TRUE (plugin.startProcessing (44100.0, kBlockSize));

        for (int block = 0; block < kBlocks; ++block)
        {
            changes.clear();
            process.data.inputParameterChanges = nullptr;

            if (block == kNormalAt || block == kNonFiniteAt || block == kNormalAgainAt)
            {
                const auto value = block == kNonFiniteAt ? nonFinite : normal;

                if (path == Path::controller)
                {
                    plugin.controller->setParamNormalized (paramId, value);
                }
                else
                {
                    int32 index = 0;
                    changes.addParameterData (paramId, index)->addPoint (0, value, index);
                    process.data.inputParameterChanges = &changes;
                }
            }

            for (auto& channel : process.input)
                for (size_t i = 0; i < channel.size(); ++i)
                    channel[i] = 0.5f * std::sin (0.05f * (float) (block * kBlockSize + (int) i));

            EXPECT_EQ (plugin.processor->process (process.data), kResultOk);

            for (const auto& channel : process.output)
                for (const auto sample : channel)
                {
                    outcome.nonFiniteSamples += std::isfinite (sample) ? 0 : 1;

                    if (block >= kNormalAgainAt && std::isfinite (sample))
                        outcome.energyAfterwards += (double) sample * sample;
                }

            if (block == kNonFiniteAt - 5)
                outcome.chunkBefore = plugin.saveState();

            if (block == kNonFiniteAt + 5)
            {
                outcome.chunkWhileItStands = plugin.saveState();
                outcome.controllerValueWhileItStands = plugin.controller->getParamNormalized (paramId);
            }
        }

        outcome.chunkAfterwards = plugin.saveState();
        plugin.stopProcessing();
        return outcome;
    }

    // Over every parameter and every value that is no finite number: the output stays finite and
    // the tape plays on, and the chunk saved while the value stands and the one saved after the
    // normal value comes again are byte for byte the chunk saved before it.
    long expectIgnored (Path path, double nonFinite)
    {
        long total = 0;

        for (const auto& row : kParameters)
        {
            SCOPED_TRACE (::testing::Message() << row.id << " sent " << nonFinite);
            const auto outcome = play (path, row.id, row.normal, nonFinite);
            total += outcome.nonFiniteSamples;

            EXPECT_EQ (outcome.nonFiniteSamples, 0);
            EXPECT_GT (outcome.energyAfterwards, 1.0);

            const auto before = savedValue (outcome.chunkBefore, row.id);
            EXPECT_EQ (savedValue (outcome.chunkWhileItStands, row.id), before);
            EXPECT_EQ (savedValue (outcome.chunkAfterwards, row.id), before);
            EXPECT_TRUE (outcome.chunkWhileItStands == outcome.chunkBefore);
            EXPECT_TRUE (outcome.chunkAfterwards == outcome.chunkBefore);
        }

        return total;
    }
};
} // namespace

TEST_F (HostNonFiniteValues, ThroughProcessParameterChangesAreIgnored)
{
    for (const auto nonFinite : kNonFinite)
        EXPECT_EQ (expectIgnored (Path::process, nonFinite), 0) << "non-finite output samples after " << nonFinite;
}

TEST_F (HostNonFiniteValues, NotANumberThroughTheControllerIsIgnored)
{
    EXPECT_EQ (expectIgnored (Path::controller, kNonFinite[0]), 0) << "non-finite output samples";
}

// The wrapper's controller limits what the host hands it to 0..1 before the plug-in sees it, so
// there an infinite value is the end of the range it points to, in the controller and the
// processor alike, and the output stays finite.
TEST_F (HostNonFiniteValues, InfinityThroughTheControllerIsTheEndOfTheRange)
{
    const std::pair<double, double> cases[] = { { kNonFinite[1], 1.0 }, { kNonFinite[2], 0.0 } };

    for (const auto& row : kParameters)
        for (const auto& [infinite, end] : cases)
        {
            SCOPED_TRACE (::testing::Message() << row.id << " sent " << infinite);
            const auto outcome = play (Path::controller, row.id, row.normal, infinite);
            const auto atTheEnd = play (Path::controller, row.id, row.normal, end);

            EXPECT_EQ (outcome.nonFiniteSamples, 0);
            EXPECT_EQ (outcome.controllerValueWhileItStands, end);
            EXPECT_EQ (savedValue (outcome.chunkWhileItStands, row.id), savedValue (atTheEnd.chunkWhileItStands, row.id));
            EXPECT_TRUE (outcome.chunkAfterwards == outcome.chunkBefore);
        }
}
