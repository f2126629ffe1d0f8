#include "plugin/TaveluneAudioProcessor.h"

#include "common/SafeXmlText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace
{
constexpr long kMaxStateElements = 512; // a saved state has twelve

// XML forbids an element to repeat an attribute, but JUCE's reader keeps both (and reads an
// attribute "base64:name" as one more "name"). A parameter would then be bound by the first "id"
// of its child while a save writes the last, so its value would be missing from the saved state.
bool namesAPropertyTwice (const juce::ValueTree& tree)
{
    // Identifiers are pooled: equal names share one text.
    std::vector<const void*> names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.push_back (tree.getPropertyName (i).getCharPointer().getAddress());

    std::sort (names.begin(), names.end());
    return std::adjacent_find (names.begin(), names.end()) != names.end();
}

// How many '<' the tree is saved with: one for an element without children, two (start and end
// tag) for one with them. The XML declaration before it adds one more.
long lessThanSignsWhenSaved (const juce::ValueTree& tree)
{
    long count = tree.getNumChildren() == 0 ? 1 : 2;

    for (const auto& child : tree)
        count += lessThanSignsWhenSaved (child);

    return count;
}
} // namespace

void TaveluneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = apvts.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void TaveluneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! isSafeForXmlReader (xmlTextOfBinary (data, sizeInBytes), kMaxStateElements))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // The root tag is matched without regard to letter case; XmlElement::hasTagName does the same
    // but asserts in debug builds when only the case differs.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    if (std::any_of (restored.begin(), restored.end(), namesAPropertyTwice))
        return;

    // A value such as "nan" reads as a number that the parameters' snapping and limiting let
    // through unchanged, so a parameter would hold no number at all. It reads as 0 instead, like
    // any other text that is no number. Children that name no parameter stay as they are.
    for (auto child : restored)
        if (apvts.getParameter (child.getProperty ("id").toString()) != nullptr
            && std::isnan ((double) child.getProperty ("value")))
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

    // A chunk read from few '<' can save as up to twice as many, with the children added above. A
    // state that would save as a chunk it could not restore again is refused.
    if (1 + lessThanSignsWhenSaved (restored) > kMaxStateElements)
        return;

    apvts.replaceState (restored);

    // The value-tree state leaves a parameter alone when the restored value is close to its raw
    // value in the parameter's own units, so a switch the host left at 0.745 (reading "On") would
    // stay there when a state holding 1 is restored. Every parameter reports the restored value.
    for (auto* parameter : getParameters())
    {
        auto& ranged = static_cast<juce::RangedAudioParameter&> (*parameter);
        const auto restoredValue = ranged.convertTo0to1 (apvts.getRawParameterValue (ranged.getParameterID())->load());

        if (! juce::exactlyEqual (ranged.getValue(), restoredValue))
            ranged.setValueNotifyingHost (restoredValue);
    }
}
