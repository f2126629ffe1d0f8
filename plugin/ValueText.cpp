/*
 * Caps every over-long exponent in a value's text at nine nines, then reads it with JUCE and maps
 * a NaN result to 0.
 */
#include "plugin/ValueText.h"

#include <cmath>
#include <string>

namespace
{
constexpr size_t kLongestExponent = 9; // 999,999,999 and any digit after it fit in an int

std::string withBoundedExponents (std::string text)
{
    for (size_t e = text.find_first_of ("eE"); e != std::string::npos; e = text.find_first_of ("eE", e + 1))
    {
        auto digits = e + 1;

        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
            ++digits;

        while (digits < text.size() && text[digits] == '0') // JUCE's reader skips these too
            ++digits;

        auto end = digits;

        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;

        // Only digits after the sign and leading zeros are replaced: 1e-0001234567890 has ten,
        // becomes 1e-000999999999, and reads as 0.
        if (end - digits > kLongestExponent)
            text.replace (digits, end - digits, std::string (kLongestExponent, '9'));
    }

    return text;
}
} // namespace

float readValueText (const juce::String& text)
{
    const auto bounded = withBoundedExponents (text.toStdString());
    const auto value = juce::String::fromUTF8 (bounded.data(), (int) bounded.size()).getFloatValue();
    return std::isnan (value) ? 0.0f : value;
}
