/*
 * Loads a VST3 bundle through JUCE's hosting and applies the harness's settings to it: parameters
 * picked by ID text, VST3 number or name, and a saved state. loadPlugin resolves the path against
 * the working folder, scans the module and instantiates the first type it finds. findParameter and
 * setParameterFromText work as a pair for --set. The first finds the parameter; the second turns
 * text into a normalised value, either by matching a discrete state or by checking a number
 * against the range read from the parameter's own texts at 0 and 1. loadStateFile reads through
 * openInputFile and passes the bytes to the plug-in only once they parse as the expected XML.
 */
#include "PluginLoader.h"

#include "HostCommands.h"
#include "InputFile.h"
#include "ParameterIds.h"

#include "common/SafeXmlText.h"
#include "shared/NumberText.h"

#include <limits>

namespace
{
// A state file holds the component's and the controller's state in two elements of one root.
constexpr long kMaxStateFileElements = 16;

// "Continuous or Triggered": a discrete parameter's value texts.
juce::String valueTextsOf (const juce::AudioProcessorParameter& parameter, int states)
{
    juce::StringArray texts;

    // The caller passes at least two states, so states - 1 is never zero.
    for (int i = 0; i < states; ++i)
        texts.add (parameter.getText ((float) i / (float) (states - 1), 1024));

    // Joins all but the last text with commas, then adds the last after "or": three states A, B
    // and C give "A, B or C".
    return texts.joinIntoString (", ", 0, states - 1) + " or " + texts[states - 1];
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath,
                                                       double sampleRate, int blockSize)
{
    // A relative path is taken from the working folder; an absolute one stays as given.
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath));

    if (! bundle.exists())
        throw HostError ("no such bundle: " + bundlePath);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
        throw HostError ("not a VST3 plug-in: " + bundlePath);

    juce::String error;
    // When a bundle holds several types, only the first found is used.
    auto plugin = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);

    if (plugin == nullptr)
        throw HostError ("cannot create the plug-in from " + bundlePath + (error.isEmpty() ? "" : ": " + error));

    return plugin;
}

juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& plugin, const juce::String& idOrName)
{
    const auto wanted = idOrName.trim();
    // Hashing the text gives the number the wrapper would derive, so an ID text typed in its exact
    // case matches by number; the case-insensitive text comparison below catches other casings.
    const auto derivedId = juce::String (vst3ParameterIdForText (wanted));

    for (auto* parameter : plugin.getParameters())
    {
        const auto vst3Id = vst3ParameterIdOf (*parameter);

        // A raw VST3 number also selects a parameter. The first parameter that matches wins, in
        // the plug-in's order.
        if (vst3Id == derivedId || vst3Id == wanted || parameterIdTextOf (*parameter).equalsIgnoreCase (wanted)
            || parameter->getName (1024).equalsIgnoreCase (wanted))
            return *parameter;
    }

    throw ParameterError ("unknown parameter: " + idOrName + " (tavelune-host info BUNDLE lists them)");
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

            // With three states, "1" and the text shown at 0.5 both select the middle state.
            if (trimmed == juce::String (i) || parameter.getText (normalised, 1024).equalsIgnoreCase (trimmed))
            {
                parameter.setValueNotifyingHost (normalised);
                return;
            }
        }

        throw ParameterError (name + " takes " + valueTextsOf (parameter, states) + " (or 0 to "
                              + juce::String (states - 1) + "), not " + valueText);
    }

    const auto number = parseNumber (valueText.trim().toStdString());

    if (! number.has_value())
        throw ParameterError ("not a number for " + name + ": " + valueText);

    const auto value = *number;
    // The range comes from the texts at both ends, read as their leading number, so "-24.0 dB"
    // counts as -24.
    const auto lowest = parameter.getText (0.0f, 1024).getDoubleValue();
    const auto highest = parameter.getText (1.0f, 1024).getDoubleValue();
    // The slack scales with the range: 0 to 100 allows 0.0001 past either end, and a range under 1
    // allows 0.000001.
    const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (highest - lowest));

    // jmin and jmax allow for a parameter whose shown value falls as its normalised value rises.
    if (value < juce::jmin (lowest, highest) - tolerance || value > juce::jmax (lowest, highest) + tolerance)
        throw ParameterError ("value out of range for " + name + ": " + valueText + " (range "
                          + juce::String (lowest) + " to " + juce::String (highest) + ")");

    parameter.setValueNotifyingHost (parameter.getValueForText (valueText.trim()));
}

void loadStateFile (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock state;
    openInputFile (file, "state file")->readIntoMemoryBlock (state);

    if (state.isEmpty())
        throw HostError ("cannot read state file " + file.getFullPathName() + ": it is empty");

    // What 'state --save' writes is JUCE's binary XML with the root "VST3PluginState". Anything
    // else is refused, and before JUCE's XML reader, which trusts what it reads, has seen it.
    const auto size = (int) juce::jmin (state.getSize(), (size_t) std::numeric_limits<int>::max());
    // The XML is parsed only when the check on its text passes; otherwise xml stays null and the
    // file is refused below.
    const auto xml = isSafeForXmlReader (xmlTextOfBinary (state.getData(), size), kMaxStateFileElements)
                         ? juce::AudioProcessor::getXmlFromBinary (state.getData(), size)
                         : nullptr;

    if (xml == nullptr || xml->getTagName() != "VST3PluginState")
        throw HostError ("not a state file: " + file.getFullPathName());

    // The plug-in receives the same bytes and size that were checked.
    plugin.setStateInformation (state.getData(), size);
}
