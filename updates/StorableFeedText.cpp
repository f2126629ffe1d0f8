#include "updates/StorableFeedText.h"

#include "common/SafeXmlText.h"

namespace
{
// A version or an address has no elements at all; this many are still read safely on the
// checker thread's stack, so the reader may look whether a text is markup.
constexpr long kMaxFeedTextElements = 32;
} // namespace

bool isStorableFeedText (const juce::String& text)
{
    return isSafeForXmlReader (text.toStdString(), kMaxFeedTextElements) && juce::parseXML (text) == nullptr;
}
