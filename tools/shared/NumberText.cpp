#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::optional<double> parseNumber (std::string_view text)
{
    // std::from_chars takes no plus sign; one is allowed before what it reads.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix (1);

    double value = 0.0;
    const auto end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, value, std::chars_format::general);

    if (error != std::errc() || stop != end || std::isnan (value))
        return std::nullopt;

    return value;
}
