#include "plugin/TaveluneAudioProcessor.h"

void TaveluneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = apvts.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void TaveluneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    apvts.replaceState (juce::ValueTree::fromXml (*xml));

    // The value-tree state gives a parameter missing from the restored text a fresh child with no
    // value, which the next save would write without one, and the restore after that would then
    // reset the parameter to its default. Each child keeps the parameter's current value instead.
    for (auto child : apvts.state)
    {
        if (child.hasProperty ("value"))
            continue;

        if (auto* parameter = apvts.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }
}
