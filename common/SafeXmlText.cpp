#include "common/SafeXmlText.h"

#include "common/WellFormedUtf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace
{
// The longest numbers the reader takes in a character reference.
constexpr size_t kMaxHexDigits = 8;
constexpr size_t kMaxDecimalDigits = 12;

constexpr int kBinaryHeaderBytes = 8; // the magic, then the text's length

constexpr std::uint64_t kLastCodePoint = 0x10ffff;
constexpr std::uint64_t kFirstSurrogate = 0xd800, kLastSurrogate = 0xdfff;

bool isUnicodeCharacter (std::uint64_t codePoint)
{
    return codePoint != 0 && codePoint <= kLastCodePoint
           && (codePoint < kFirstSurrogate || codePoint > kLastSurrogate);
}

// The reference that starts at text[at] ("&#"): its digits, in hex after an 'x', closed by ';'.
bool isWellFormedCharacterReference (std::string_view text, size_t at)
{
    auto i = at + 2;
    const auto hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');

    if (hex)
        ++i;

    const auto firstDigit = i;
    std::uint64_t codePoint = 0;

    for (; i < text.size() && text[i] != ';'; ++i)
    {
        const auto c = (unsigned char) text[i];

        if (! (hex ? std::isxdigit (c) : std::isdigit (c)) || i - firstDigit == (hex ? kMaxHexDigits : kMaxDecimalDigits))
            return false;

        const auto digit = (std::uint64_t) (std::isdigit (c) ? c - '0' : std::tolower (c) - 'a' + 10);
        codePoint = codePoint * (hex ? 16 : 10) + digit;
    }

    return i < text.size() && i > firstDigit && isUnicodeCharacter (codePoint);
}

bool containsIgnoringCase (std::string_view text, std::string_view word)
{
    return std::search (text.begin(), text.end(), word.begin(), word.end(),
                        [] (char a, char b) { return std::tolower ((unsigned char) a) == std::tolower ((unsigned char) b); })
           != text.end();
}
} // namespace

bool isSafeForXmlReader (std::string_view text, long maxElements)
{
    if (! isWellFormedUtf8 (text)
        || text.find ("<?", 1) != std::string_view::npos
        || containsIgnoringCase (text, "<!DOCTYPE")
        || std::count (text.begin(), text.end(), '<') > maxElements)
        return false;

    for (auto at = text.find ("&#"); at != std::string_view::npos; at = text.find ("&#", at + 1))
        if (! isWellFormedCharacterReference (text, at))
            return false;

    return true;
}

std::string_view xmlTextOfBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kBinaryHeaderBytes)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto length = (std::int32_t) ((std::uint32_t) bytes[4] | (std::uint32_t) bytes[5] << 8
                                        | (std::uint32_t) bytes[6] << 16 | (std::uint32_t) bytes[7] << 24);

    if (length <= 0)
        return {};

    return { reinterpret_cast<const char*> (bytes) + kBinaryHeaderBytes,
             (size_t) std::min (sizeInBytes - kBinaryHeaderBytes, (int) length) };
}
