#include "updates/SettingsText.h"

#include "common/SafeXmlText.h"

#include <algorithm>

namespace
{
// The file holds four elements, and a value that is markup (as earlier versions stored some)
// adds a few.
constexpr long kMaxSettingsElements = 64;

// The names juce::PropertiesFile gives the parts of its file.
const char* const kFileTag = "PROPERTIES";
const char* const kValueTag = "VALUE";
const char* const kNameAttribute = "name";
const char* const kValueAttribute = "val";

// The magic numbers of JUCE's binary storage formats, plain and compressed. The checker writes
// XML, and a compressed file would unpack to far more than its size.
constexpr std::string_view kBinaryFormatMagics[] = { "PROP", "CPRP" };

// JUCE's file reader skips it before parsing.
constexpr std::string_view kUtf8ByteOrderMark = "\xef\xbb\xbf";

bool startsWith (std::string_view text, std::string_view start)
{
    return text.substr (0, start.size()) == start;
}

bool isSafeText (std::string_view text)
{
    return isSafeForXmlReader (text, kMaxSettingsElements);
}

bool hasChildElements (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            return true;

    return false;
}

// juce::PropertiesFile turns a value's child element back into text on one line. JUCE's writer
// then writes an element that follows text as the start of an indented line with no line break to
// write (a null pointer): it crashes at that element's first child element, and at a line of its
// attributes long enough to wrap, which takes more than one.
bool canBeWrittenOnOneLine (const juce::XmlElement& element)
{
    auto afterText = false;

    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }

        if (afterText ? hasChildElements (*child) || child->getNumAttributes() > 1
                      : ! canBeWrittenOnOneLine (*child))
            return false;

        afterText = false;
    }

    return true;
}

// As readSettingsText, whatever the size.
std::optional<juce::StringPairArray> readSettingsTextOfAnySize (std::string_view bytes)
{
    // A zero byte would end the reader's text where this check goes on looking.
    if (bytes.find ('\0') != std::string_view::npos
        || std::any_of (std::begin (kBinaryFormatMagics), std::end (kBinaryFormatMagics),
                        [bytes] (std::string_view magic) { return startsWith (bytes, magic); }))
        return std::nullopt;

    // Skipped before the check too, which looks at the text that the reader parses.
    if (startsWith (bytes, kUtf8ByteOrderMark))
        bytes.remove_prefix (kUtf8ByteOrderMark.size());

    if (! isSafeText (bytes))
        return std::nullopt;

    const auto document = juce::parseXMLIfTagMatches (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()), kFileTag);

    if (document == nullptr)
        return std::nullopt;

    // As juce::PropertiesFile::loadAsXml reads them, into keys that differ in letter case.
    juce::StringPairArray values (false);

    for (auto* element : document->getChildWithTagNameIterator (kValueTag))
    {
        const auto name = element->getStringAttribute (kNameAttribute);

        if (name.isEmpty())
            continue;

        if (auto* child = element->getFirstChildElement())
        {
            if (! canBeWrittenOnOneLine (*child))
                return std::nullopt;

            values.set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        }
        else
        {
            values.set (name, element->getStringAttribute (kValueAttribute));
        }
    }

    return values;
}
} // namespace

std::optional<juce::StringPairArray> readSettingsText (std::string_view bytes)
{
    if ((juce::int64) bytes.size() > kMaxSettingsFileBytes)
        return std::nullopt;

    return readSettingsTextOfAnySize (bytes);
}

std::optional<std::string> writeSettingsText (const juce::StringPairArray& values)
{
    juce::XmlElement document (kFileTag);

    // As juce::PropertiesFile::saveAsXml writes them: a value that reads as markup as an element.
    for (int i = 0; i < values.size(); ++i)
    {
        const auto& value = values.getAllValues()[i];

        if (! isSafeText (value.toStdString()))
            return std::nullopt;

        auto* element = document.createNewChildElement (kValueTag);
        element->setAttribute (kNameAttribute, values.getAllKeys()[i]);

        if (auto markup = juce::parseXML (value))
            element->addChildElement (markup.release());
        else
            element->setAttribute (kValueAttribute, value);
    }

    auto text = document.toString().toStdString();

    if (! readSettingsTextOfAnySize (text).has_value())
        return std::nullopt;

    return text;
}
