/*
 * Checks the parameters the wrapper's edit controller shows a host: eleven automatable ones in a
 * fixed order with titles, step counts and defaults, then the wrapper's bypass, and the texts
 * shown for chosen values. The order of kExpected is the index order getParameterInfo must follow.
 */
#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

using namespace vst3test;

namespace
{
struct HostParameter { const char* id; const char* title; double defaultNormalised; int32 steps; };

const HostParameter kExpected[] = {
    { "wowRate",      "Wow Rate",      0.3731, 0 },
    { "wowDepth",     "Wow Depth",     0.35,   0 },
    { "wowDrift",     "Wow Drift",     0.0,    0 },
    { "hiss",         "Noise",         0.15,   0 },
    { "hissTone",     "Noise Tone",    0.7,    0 },
    { "hissAge",      "Noise Wear",    0.0,    0 },
    { "noiseEnabled", "Noise Enabled", 1.0,    1 },
    { "noiseMode",    "Noise Mode",    0.0,    1 },
    { "age",          "Age",           0.5,    0 },
    { "mix",          "Mix",           1.0,    0 },
    { "output",       "Output",        0.8,    0 },
};
} // namespace

TEST (HostParameters, ElevenAutomatableParametersThenTheWrappersBypass)
{
    Vst3Module module;
    auto factory = module.createFactory();
    PluginInstance plugin (*factory);

    // Eleven plug-in parameters plus the bypass that the wrapper adds at index 11.
    ASSERT_EQ (plugin.controller->getParameterCount(), 12);

    for (int32 i = 0; i < 11; ++i)
    {
        const auto& expected = kExpected[i];
        SCOPED_TRACE (expected.id);
        Vst::ParameterInfo info {};
        ASSERT_EQ (plugin.controller->getParameterInfo (i, info), kResultOk);

        EXPECT_EQ (info.id, parameterIdFromText (expected.id));
        EXPECT_EQ (toUtf8 (info.title), expected.title);
        // The short title is the title cut to eight characters, e.g. "Noise Enabled" gives "Noise
        // En"; shorter titles stay whole.
        EXPECT_EQ (toUtf8 (info.shortTitle), std::string (expected.title).substr (0, 8));
        EXPECT_EQ (toUtf8 (info.units), "");
        EXPECT_EQ (info.flags, Vst::ParameterInfo::kCanAutomate);
        // 1 for the two-position switches noiseEnabled and noiseMode, 0 for continuous ones.
        EXPECT_EQ (info.stepCount, expected.steps);
        // The 1e-4 tolerance suits the four decimals in kExpected, such as 0.3731.
        EXPECT_NEAR (info.defaultNormalizedValue, expected.defaultNormalised, 1.0e-4);
        // A fresh instance must also stand at each default.
        EXPECT_NEAR (plugin.controller->getParamNormalized (info.id), expected.defaultNormalised, 1.0e-4);
    }

    Vst::ParameterInfo bypass {};
    ASSERT_EQ (plugin.controller->getParameterInfo (11, bypass), kResultOk);
    EXPECT_EQ (toUtf8 (bypass.title), "Bypass");
    EXPECT_TRUE ((bypass.flags & Vst::ParameterInfo::kIsBypass) != 0);
}

TEST (HostParameters, ValueTextsAsTheHostShowsThem)
{
    Vst3Module module;
    auto factory = module.createFactory();
    PluginInstance plugin (*factory);

    struct Case { const char* id; double normalised; const char* text; };
    // Covers the defaults of wowRate (0.3731) and output (0.8) beside changed values, and both
    // positions of the two switches across noiseEnabled and noiseMode.
    const Case cases[] = {
        { "wowRate", 0.3731, "1.20" }, { "wowRate", 0.25, "0.59" }, { "output", 0.5, "-9.0" },
        { "output", 0.8, "0.0" }, { "noiseEnabled", 0.0, "Off" }, { "noiseMode", 1.0, "Triggered" },
    };

    for (const auto& c : cases)
    {
        Vst::String128 text {};
        ASSERT_EQ (plugin.controller->getParamStringByValue (parameterIdFromText (c.id), c.normalised, text), kResultOk);
        EXPECT_EQ (toUtf8 (text), c.text) << c.id << " at " << c.normalised;
    }
}
