/*
 * Prints what a host sees of a plug-in for the 'info' command: its description, its first input
 * and output bus, its tail length and one line per parameter, all on standard output. The command
 * takes exactly one positional argument, the bundle, calls keepPluginAwayFromXServer before
 * loading it, and loads it at 44100 Hz with 512-sample blocks.
 */
#include "Arguments.h"
#include "HarnessDisplay.h"
#include "ParameterIds.h"
#include "PluginLoader.h"

#include <iostream>

namespace
{
juce::String describeBus (const juce::AudioProcessor::Bus* bus)
{
    // A plug-in with no bus on that side prints "none".
    if (bus == nullptr)
        return "none";

    const auto layout = bus->getCurrentLayout();
    // A disabled stereo bus named Output reads "Output (Stereo, 2 channels, disabled)"; the word
    // is left out while the bus is enabled.
    return bus->getName() + " (" + layout.getDescription() + ", " + juce::String (layout.size())
           + " channels" + (bus->isEnabled() ? "" : ", disabled") + ")";
}
} // namespace

int runInfoCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, {});

    if (arguments.positional.size() != 1)
        throw UsageError ("info takes one bundle");

    keepPluginAwayFromXServer();
    // The rate and block size only instantiate the plug-in, since nothing is rendered here.
    auto plugin = loadPlugin (arguments.positional[0], 44100.0, 512);
    const auto description = plugin->getPluginDescription();

    std::cout << "name: " << description.name << "\n"
              << "vendor: " << description.manufacturerName << "\n"
              << "version: " << description.version << "\n"
              << "category: " << description.category << "\n"
              << "input: " << describeBus (plugin->getBus (true, 0)) << "\n"
              << "output: " << describeBus (plugin->getBus (false, 0)) << "\n"
              << "tail: " << plugin->getTailLengthSeconds() << " s\n"
              << "parameters: " << plugin->getParameters().size() << "\n";

    // Parameters are listed in the order the plug-in reports them, each starting with its own
    // index.
    for (auto* parameter : plugin->getParameters())
    {
        const auto defaultValue = parameter->getDefaultValue();
        // Empty for a parameter whose ID text the harness does not know, which prints as "-".
        const auto idText = parameterIdTextOf (*parameter);

        // The ID --set takes beside the name, then the number a VST3 host knows it by.
        std::cout << "  " << parameter->getParameterIndex()
                  << "\t" << (idText.isEmpty() ? juce::String ("-") : idText)
                  << "\t" << parameter->getName (1024)
                  << "\tVST3 ID " << vst3ParameterIdOf (*parameter)
                  << "\tdefault " << parameter->getText (defaultValue, 1024)
                  << " (" << juce::String (defaultValue, 4) << ")"
                  << "\tcurrent " << parameter->getCurrentValueAsText() << "\n";
    }

    return 0;
}
