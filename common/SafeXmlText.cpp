#include "common/SafeXmlText.h"

#include "common/WellFormedUtf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

// The walk below follows the text the way JUCE's reader takes it (juce_XmlDocument.cpp): it skips
// comments, CDATA sections and processing instructions whole, reads entities in text and in
// attribute values, and stops for good at the first element it cannot take.
namespace
{
constexpr auto kUnsafe = std::string_view::npos;

// The longest numbers the reader takes in a character reference.
constexpr size_t kMaxHexDigits = 8;
constexpr size_t kMaxDecimalDigits = 12;

constexpr int kBinaryHeaderBytes = 8; // the magic, then the text's length

constexpr std::uint64_t kLastCodePoint = 0x10ffff;
constexpr std::uint64_t kFirstSurrogate = 0xd800, kLastSurrogate = 0xdfff;

// The entities the reader knows without a document type; it matches them in any letter case.
constexpr std::string_view kPredefinedEntities[] = { "amp;", "lt;", "gt;", "quot;", "apos;" };

// Markup that the reader skips whole, from its opening to the first closing after that.
struct SkippedMarkup
{
    std::string_view opening, closing;
};

constexpr SkippedMarkup kComment { "<!--", "-->" };
constexpr SkippedMarkup kInstruction { "<?", "?>" };
constexpr SkippedMarkup kCData { "<![CDATA[", "]]>" };
constexpr std::string_view kDeclarationTarget = "xml";

bool startsWith (std::string_view text, size_t at, std::string_view word)
{
    return text.substr (at, word.size()) == word;
}

bool startsWithIgnoringCase (std::string_view text, size_t at, std::string_view word)
{
    const auto part = text.substr (at, word.size());
    return part.size() == word.size()
           && std::equal (part.begin(), part.end(), word.begin(),
                          [] (char a, char b) { return std::tolower ((unsigned char) a) == std::tolower ((unsigned char) b); });
}

// XML's own whitespace, which the reader skips in every locale.
bool isXmlWhitespace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Before the document element the reader skips whitespace, and what it takes for whitespace
// beyond ASCII depends on the C library's locale. Everything but visible ASCII may be skipped.
bool isVisibleAscii (char c)
{
    return c > ' ' && c < 0x7f;
}

bool isUnicodeCharacter (std::uint64_t codePoint)
{
    return codePoint != 0 && codePoint <= kLastCodePoint
           && (codePoint < kFirstSurrogate || codePoint > kLastSurrogate);
}

bool opens (std::string_view text, size_t at, SkippedMarkup markup)
{
    return startsWith (text, at, markup.opening);
}

// Just past the markup that opens at text[at], or the end when it is never closed: the reader
// then stops reading there.
size_t pastClosing (std::string_view text, size_t at, SkippedMarkup markup)
{
    const auto end = text.find (markup.closing, at + markup.opening.size());
    return end == std::string_view::npos ? text.size() : end + markup.closing.size();
}

// Past the processing instruction at text[at]. An XML declaration (the target "xml" in any letter
// case) belongs at the very start of the text and nowhere else.
size_t pastInstruction (std::string_view text, size_t at)
{
    const auto target = at + kInstruction.opening.size();
    const auto afterTarget = target + kDeclarationTarget.size();
    const auto isDeclaration = startsWithIgnoringCase (text, target, kDeclarationTarget) && afterTarget < text.size()
                               && (isXmlWhitespace (text[afterTarget]) || text[afterTarget] == '?');

    return at > 0 && isDeclaration ? kUnsafe : pastClosing (text, at, kInstruction);
}

// Past the reference at text[at] ('&'). The reader consumes it exactly only when it is a known
// entity or a character reference closed by ';' with no more digits than it reads. Cut short by
// the end, it steps over the terminating zero; an unknown name sends it to the next ';' wherever
// that is; a number that is no Unicode character goes into its text as bytes that are no UTF-8.
size_t pastReference (std::string_view text, size_t at)
{
    for (const auto entity : kPredefinedEntities)
        if (startsWithIgnoringCase (text, at + 1, entity))
            return at + 1 + entity.size();

    if (! startsWith (text, at + 1, "#"))
        return kUnsafe;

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
            return kUnsafe;

        const auto digit = (std::uint64_t) (std::isdigit (c) ? c - '0' : std::tolower (c) - 'a' + 10);
        codePoint = codePoint * (hex ? 16 : 10) + digit;
    }

    return i < text.size() && i > firstDigit && isUnicodeCharacter (codePoint) ? i + 1 : kUnsafe;
}

// Past the tag at text[at] ('<'): at its first '>' outside quotes, or the end. The reader skips
// comments and instructions inside a tag, where this walk does not look for them, so a tag holding
// a '<' (which XML forbids there, in attribute values too) is refused.
size_t pastTag (std::string_view text, size_t at)
{
    char quote = 0;

    for (auto i = at + 1; i < text.size();)
    {
        const auto c = text[i];

        if (c == '<')
            return kUnsafe;

        if (c == '&')
        {
            i = pastReference (text, i);

            if (i == kUnsafe)
                return kUnsafe;

            continue;
        }

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            return i + 1;
        }

        ++i;
    }

    return text.size();
}

// From the document element on. After a processing instruction the reader skips whitespace,
// comments and further instructions; when anything but markup follows, it goes back to the
// instruction and round the same steps for ever.
bool isSafeFromDocumentElement (std::string_view text, size_t at)
{
    auto afterInstruction = false;

    while (at < text.size())
    {
        const auto c = text[at];

        if (c == '<')
        {
            if (opens (text, at, kComment))
            {
                at = pastClosing (text, at, kComment);
                continue;
            }

            afterInstruction = opens (text, at, kInstruction);

            if (afterInstruction)
                at = pastInstruction (text, at);
            else if (opens (text, at, kCData))
                at = pastClosing (text, at, kCData);
            else
                at = pastTag (text, at);
        }
        else if (afterInstruction && ! isXmlWhitespace (c))
        {
            return false;
        }
        else
        {
            at = c == '&' ? pastReference (text, at) : at + 1;
        }

        if (at == kUnsafe)
            return false;
    }

    return true;
}
} // namespace

bool isSafeForXmlReader (std::string_view text, long maxElements)
{
    if (! isWellFormedUtf8 (text) || std::count (text.begin(), text.end(), '<') > maxElements)
        return false;

    // Before the document element: whitespace, comments and processing instructions.
    size_t at = 0;

    for (;;)
    {
        while (at < text.size() && ! isVisibleAscii (text[at]))
            ++at;

        if (opens (text, at, kComment))
            at = pastClosing (text, at, kComment);
        else if (opens (text, at, kInstruction))
            at = pastInstruction (text, at);
        else
            break;

        if (at == kUnsafe)
            return false;
    }

    // Text that does not go on with an element here is no markup: the reader reads nothing more.
    if (at == text.size() || text[at] != '<')
        return true;

    // A document type is read here, and its entities are expanded within one another without bound.
    return ! startsWith (text, at, "<!DOCTYPE") && isSafeFromDocumentElement (text, at);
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
