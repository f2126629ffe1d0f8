#pragma once

#include <optional>
#include <string_view>

// The whole text read as one decimal number, such as "-6", "+2.5", ".5", "1e-3" or "inf"; nothing
// when any character is left over ("1.2.3", "5-", "1e", "--5"), for hexadecimal ("0x10") and for
// NaN. Locale-independent: the decimal point is always '.'.
std::optional<double> parseNumber (std::string_view text);
