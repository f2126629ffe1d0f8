#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vst3test;

namespace
{
class HostState : public ::testing::Test
{
protected:
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();
    PluginInstance plugin { *factory };

    std::vector<char> save() { return plugin.saveState(); }
    void restore (const std::vector<char>& bytes) { plugin.restoreState (bytes); }

    void set (const char* id, double normalised) { plugin.controller->setParamNormalized (parameterIdFromText (id), normalised); }
    double get (const char* id) { return plugin.controller->getParamNormalized (parameterIdFromText (id)); }

    std::vector<double> allValues()
    {
        std::vector<double> values;
        for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            plugin.controller->getParameterInfo (i, info);
            values.push_back (plugin.controller->getParamNormalized (info.id));
        }
        return values;
    }

    void expectValues (const std::vector<double>& expected, const char* context)
    {
        const auto actual = allValues();
        ASSERT_EQ (actual.size(), expected.size()) << context;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-6) << context << ", parameter " << i;
    }
};
} // namespace

TEST_F (HostState, ChunkIsTheProcessorBlobFollowedByTheFrameworksTrailer)
{
    const auto bytes = save();
    ASSERT_GT (bytes.size(), 9u);
    EXPECT_EQ (std::memcmp (bytes.data(), "VC2!", 4), 0);

    uint32 length = 0;
    std::memcpy (&length, bytes.data() + 4, 4);
    ASSERT_LT (8 + length + 1, bytes.size());
    EXPECT_EQ (bytes[8 + length], 0);

    const std::string text (bytes.data() + 8, length);
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>", 0), 0u);

    const std::string trailerMagic = "JUCEPrivateData";
    EXPECT_EQ (std::string (bytes.end() - (long) trailerMagic.size(), bytes.end()), trailerMagic);
}

TEST_F (HostState, RoundTripRestoresEveryValueAndTheBypass)
{
    // Values on the parameters' step grids, so the host's values are the stored ones.
    set ("wowDepth", 0.2);
    set ("output", 0.5);
    set ("noiseMode", 1.0);
    set ("byps", 1.0);
    const auto expected = allValues();
    const auto saved = save();

    set ("wowDepth", 1.0);
    set ("output", 0.0);
    set ("noiseMode", 0.0);
    plugin.controller->setParamNormalized (parameterIdFromText ("byps"), 0.0);
    restore (saved);

    expectValues (expected, "restored");
}

// A switch that the host set in between (0.745 reads "On") reads exactly as restored afterwards.
TEST_F (HostState, RestoredSwitchReportsExactlyTheRestoredValue)
{
    const auto saved = save(); // noise on, as fresh: 1

    set ("noiseEnabled", 0.745);
    restore (saved);

    EXPECT_EQ (get ("noiseEnabled"), 1.0);
}

TEST_F (HostState, GarbageChunksChangeNothing)
{
    set ("age", 0.3);
    const auto before = allValues();
    auto valid = save();

    auto wrongMagic = valid;
    wrongMagic[0] = 'X';
    const std::vector<std::pair<const char*, std::vector<char>>> cases = {
        { "empty", {} },
        { "a few bytes", { 'V', 'C', '2' } },
        { "wrong magic", wrongMagic },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'h', 'o', 's', 't' } },
        { "zeros", std::vector<char> (64, 0) },
    };

    for (const auto& [name, bytes] : cases)
    {
        restore (bytes);
        expectValues (before, name);
    }
}
