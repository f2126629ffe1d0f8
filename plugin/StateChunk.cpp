#include "plugin/TaveluneAudioProcessor.h"

#include "common/SafeXmlText.h"
#include "plugin/StateChunkLimits.h"
#include "plugin/ValueText.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{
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

// Whether a chunk may be handed to JUCE's XML reader at all. Some texts take the reader time that
// grows with the square of their size, so a chunk larger than any the plug-in needs is refused
// unread.
bool isReadable (const void* data, int sizeInBytes)
{
    return data != nullptr && sizeInBytes <= kMaxStateChunkBytes
           && isSafeForXmlReader (xmlTextOfBinary (data, sizeInBytes), kMaxStateElements);
}

juce::MemoryBlock chunkOf (const juce::ValueTree& state)
{
    juce::MemoryBlock chunk;

    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    return chunk;
}

// The value a parameter takes from a restored child: its "value" (see readValueText), or the
// default when it has none, snapped to the parameter's range and step.
float restoredValue (const juce::RangedAudioParameter& parameter, const juce::ValueTree& child)
{
    const auto value = child.hasProperty ("value") ? readValueText (child.getProperty ("value").toString())
                                                   : parameter.convertFrom0to1 (parameter.getDefaultValue());

    return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
}
} // namespace

void TaveluneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData = chunkOf (apvts.copyState());
}

void TaveluneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isReadable (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // The root tag is matched without regard to letter case; XmlElement::hasTagName does the same
    // but asserts in debug builds when only the case differs.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    if (std::any_of (restored.begin(), restored.end(), namesAPropertyTwice))
        return;

    for (auto* parameter : getParameters())
    {
        const auto& ranged = static_cast<juce::RangedAudioParameter&> (*parameter);
        const auto& id = ranged.getParameterID();
        juce::ValueTree last;

        for (const auto& child : restored)
            if (child.getProperty ("id").toString() == id)
                last = child;

        // The value-tree state binds a parameter to the last child naming it and takes its value.
        // Every child naming it holds that value from now on, snapped, as the state itself would
        // write it after a change: the state leaves the restored text in place when the snapped
        // value equals the one the parameter held, and a save would write that text back.
        if (last.isValid())
        {
            const auto value = restoredValue (ranged, last);

            for (auto child : restored)
                if (child.getProperty ("id").toString() == id)
                    child.setProperty ("value", value, nullptr);
        }
        else
        {
            // The value-tree state would give a parameter that the restored text lacks a fresh
            // child and reset it to its default. It keeps its current value instead, in a child at
            // the end.
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", apvts.getRawParameterValue (id)->load(), nullptr);
            restored.appendChild (child, nullptr);
        }
    }

    // A state that would save as a chunk it could not restore again is refused: values are written
    // as JUCE writes numbers, references as JUCE writes them, an element holding others with an end
    // tag, and the children added above come on top.
    const auto saved = chunkOf (restored);

    if (! isReadable (saved.getData(), (int) saved.getSize()))
        return;

    apvts.replaceState (restored);

    // The value-tree state leaves a parameter alone when the restored value is close to its raw
    // value in the parameter's own units, so a switch the host left at 0.745 (reading "On") would
    // stay there when a state holding 1 is restored. Every parameter reports the restored value.
    for (auto* parameter : getParameters())
    {
        auto& ranged = static_cast<juce::RangedAudioParameter&> (*parameter);
        const auto normalised = ranged.convertTo0to1 (apvts.getRawParameterValue (ranged.getParameterID())->load());

        if (! juce::exactlyEqual (ranged.getValue(), normalised))
            ranged.setValueNotifyingHost (normalised);
    }
}
