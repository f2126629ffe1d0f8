#include "updates/StorableFeedText.h"

#include "common/SafeXmlText.h"
#include "updates/SettingsText.h"

namespace
{
// A version or an address has no elements at all; this many are still read safely on the
// checker thread's stack, so the reader may look whether a text is markup.
constexpr long kMaxFeedTextElements = 32;

// The file holds two feed texts; at most this long each as stored, they leave room for the rest.
constexpr int kMaxStoredTextBytes = (int) kMaxSettingsFileBytes * 3 / 8;

// The text as the settings file writes it: escaped for XML, every character beyond ASCII as a
// numeric character reference.
int getStoredSize (const juce::String& text)
{
    juce::XmlElement value ("VALUE");
    value.setAttribute ("val", text);
    return value.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).getNumBytesAsUTF8();
}
} // namespace

bool isStorableFeedText (const juce::String& text)
{
    return getStoredSize (text) <= kMaxStoredTextBytes
        && isSafeForXmlReader (text.toStdString(), kMaxFeedTextElements)
        && juce::parseXML (text) == nullptr;
}
