// A parameter's value read from text, typed or stored: as JUCE reads it, but for "nan", and for
// exponents too long for JUCE's reader to add up without overflowing an int (which the sanitizer
// lane reports as undefined behaviour).
#include "plugin/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (ValueText, ReadsAsJuceReadsButForNaNAndLongExponents)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();

    struct Case { const char* text; float value; };
    const Case cases[] = {
        { "1.5", 1.5f },                  { " -35.25", -35.25f },            { "12abc", 12.0f },
        { "abc", 0.0f },                  { "", 0.0f },                      { "nan", 0.0f },
        { "-nan", 0.0f },                 { "1e38", 1.0e38f },               { "1e400", inf },
        { "2.5E-3", 0.0025f },            { "1e0000000000005", 1.0e5f },     { "7.1e3999885559082", inf },
        { "-2e99999999999", -inf },       { "5e-99999999999", 0.0f },        { "3e+1234567890", inf },
        { "4e12345678901x1e99999999999", inf },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readValueText (juce::String (c.text)), c.value) << '"' << c.text << '"';

    EXPECT_EQ (readValueText (juce::String (juce::CharPointer_UTF8 ("2\xc3\xa9"))), 2.0f);
}
