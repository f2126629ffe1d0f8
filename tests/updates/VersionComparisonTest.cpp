#include "updates/UpdateChecker.h"

#include <gtest/gtest.h>

#include <limits>

TEST (VersionComparison, AgainstTheInstalledVersion)
{
    struct Case { const char* candidate; bool newer; };
    const Case cases[] = {
        { "1.0.1", true }, { "1.1", true }, { "2", true }, { "1.0.0.1", true }, { "1.0.10", true },
        { "1.0.0", false }, { "1.0", false }, { "1.0.0.", false },
        { " 1.0.1 ", true },
        { "0.9.9", false },
        { "1.0.0-beta", false },
        { "1.0.1-beta", true },
        { "V1.2", false },
        { "1..1", true },
        { "", false }, { "   ", false },
        { "1.0.-1", false },
        { "+2", true },
        { "99999999999.0", true },
        { "2147483648", true },   // beyond int: the largest int, not a wrapped negative number
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::isNewerVersion (c.candidate, "1.0.0"), c.newer) << '"' << c.candidate << '"';
}

TEST (VersionComparison, BothSidesAreReadTheSameWay)
{
    EXPECT_TRUE (UpdateChecker::isNewerVersion ("1.0.0", " 0.9 "));
    EXPECT_TRUE (UpdateChecker::isNewerVersion ("0.0.1", ""));
    EXPECT_FALSE (UpdateChecker::isNewerVersion ("1.2.3", "1.2.3.0"));
    EXPECT_FALSE (UpdateChecker::isNewerVersion ("1.2", "1.10"));
}

// Stored times and version parts are read as C's atoi family reads them on Windows: leading white
// space, an optional sign, then digits up to the first other character; out of range gives the limit.
// On Linux JUCE's getLargeIntValue is glibc's atoll, which reads them the same way.
TEST (LeadingInteger, JuceReadsLikeTheCRuntime)
{
    struct Case { const char* text; juce::int64 value; };
    const Case cases[] = {
        { "123abc", 123 }, { "abc", 0 }, { " -5", -5 }, { "0-beta", 0 },
        { "", 0 }, { "\t\n 42", 42 }, { "+7", 7 }, { "-", 0 }, { "- 5", 0 }, { "12.5", 12 },
        { "1760000000000", 1'760'000'000'000 },
        { "99999999999999999999",  std::numeric_limits<juce::int64>::max() },
        { "-99999999999999999999", std::numeric_limits<juce::int64>::min() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::String (c.text).getLargeIntValue(), c.value) << '"' << c.text << '"';

    for (const auto* text : { "123abc", "abc", " -5", "0-beta" })
        EXPECT_EQ (juce::String (text).getIntValue(), juce::String (text).getLargeIntValue()) << text;
}
