#include "PluginLoader.h"

#include "HostCommands.h"

#include "common/SafeXmlText.h"

#include <limits>

namespace
{
juce::String parameterVst3Id (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}

// A state file holds the component's and the controller's state in two elements of one root.
constexpr long kMaxStateFileElements = 16;

bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("+-.0123456789eE")
           && trimmed.containsAnyOf ("0123456789");
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath,
                                                       double sampleRate, int blockSize)
{
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath));

    if (! bundle.exists())
        throw HostError ("no such bundle: " + bundlePath);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
        throw HostError ("not a VST3 plug-in: " + bundlePath);

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);

    if (plugin == nullptr)
        throw HostError ("cannot create the plug-in from " + bundlePath + (error.isEmpty() ? "" : ": " + error));

    return plugin;
}

juce::uint32 vst3ParameterIdForText (const juce::String& idText)
{
    juce::uint32 hash = 0;

    for (auto p = idText.getCharPointer(); ! p.isEmpty(); ++p)
        hash = hash * 31 + (juce::uint32) *p;

    return hash & 0x7fffffffu;
}

juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& plugin, const juce::String& idOrName)
{
    const auto derivedId = juce::String (vst3ParameterIdForText (idOrName));

    for (auto* parameter : plugin.getParameters())
    {
        const auto vst3Id = parameterVst3Id (*parameter);

        if (vst3Id == derivedId || vst3Id == idOrName || parameter->getName (1024) == idOrName)
            return *parameter;
    }

    throw ParameterError ("unknown parameter: " + idOrName);
}

void setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& valueText)
{
    const auto name = parameter.getName (1024);
    if (parameter.isDiscrete())
    {
        // A state index (0 = off / first choice) or one of the value texts, such as "Triggered".
        const auto states = juce::jmax (2, parameter.getNumSteps());
        const auto trimmed = valueText.trim();

        for (int i = 0; i < states; ++i)
        {
            const auto normalised = (float) i / (float) (states - 1);

            if (trimmed == juce::String (i) || parameter.getText (normalised, 1024).equalsIgnoreCase (trimmed))
            {
                parameter.setValueNotifyingHost (normalised);
                return;
            }
        }

        throw ParameterError ("value out of range for " + name + ": " + valueText);
    }

    if (! isNumber (valueText))
        throw ParameterError ("not a number for " + name + ": " + valueText);

    const auto value = valueText.getDoubleValue();
    const auto lowest = parameter.getText (0.0f, 1024).getDoubleValue();
    const auto highest = parameter.getText (1.0f, 1024).getDoubleValue();
    const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (highest - lowest));

    if (value < juce::jmin (lowest, highest) - tolerance || value > juce::jmax (lowest, highest) + tolerance)
        throw ParameterError ("value out of range for " + name + ": " + valueText + " (range "
                          + juce::String (lowest) + " to " + juce::String (highest) + ")");

    parameter.setValueNotifyingHost (parameter.getValueForText (valueText.trim()));
}

void loadStateFile (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock state;

    if (! file.existsAsFile() || ! file.loadFileAsData (state) || state.isEmpty())
        throw HostError ("cannot read state file: " + file.getFullPathName());

    // What 'state --save' writes is JUCE's binary XML with the root "VST3PluginState". Anything
    // else is refused, and before JUCE's XML reader, which trusts what it reads, has seen it.
    const auto size = (int) juce::jmin (state.getSize(), (size_t) std::numeric_limits<int>::max());
    const auto xml = isSafeForXmlReader (xmlTextOfBinary (state.getData(), size), kMaxStateFileElements)
                         ? juce::AudioProcessor::getXmlFromBinary (state.getData(), size)
                         : nullptr;

    if (xml == nullptr || xml->getTagName() != "VST3PluginState")
        throw HostError ("not a state file: " + file.getFullPathName());

    plugin.setStateInformation (state.getData(), size);
}
