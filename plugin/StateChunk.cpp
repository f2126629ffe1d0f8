#include "plugin/TaveluneAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// JUCE's XML reader, and the trees made from what it reads, go one call deeper for every level of
// nesting, so a chunk nested deep enough would overflow the stack. Every element begins with '<'
// and a saved state has twelve elements; a chunk holding more than this many is refused unread.
constexpr std::ptrdiff_t kMaxStateElements = 512;
} // namespace

void TaveluneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = apvts.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void TaveluneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (std::count (bytes, bytes + sizeInBytes, '<') > kMaxStateElements)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // The root tag is matched without regard to letter case; XmlElement::hasTagName does the same
    // but asserts in debug builds when only the case differs.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    // A value such as "nan" reads as a number that the parameters' snapping and limiting let
    // through unchanged, so a parameter would hold no number at all. It reads as 0 instead, like
    // any other text that is no number.
    for (auto child : restored)
        if (std::isnan ((double) child.getProperty ("value")))
            child.setProperty ("value", 0.0, nullptr);

    // The value-tree state would give a parameter that the restored text lacks a fresh child and
    // reset it to its default. It keeps its current value instead, in a child at the end.
    for (auto* parameter : getParameters())
    {
        const auto& id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();

        if (! restored.getChildWithProperty ("id", id).isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", apvts.getRawParameterValue (id)->load(), nullptr);
            restored.appendChild (child, nullptr);
        }
    }

    apvts.replaceState (restored);
}
