/*
 * Saves a plug-in's state to a file, or loads one and prints every parameter's name and value
 * text, so a saved file can be checked. Exactly one of --save and --load is accepted. In both
 * cases the plug-in is loaded at 44100 Hz with 512-sample blocks. On save, the output is reserved
 * before loading and receives the state bytes in one write.
 */
#include "Arguments.h"
#include "HarnessDisplay.h"
#include "PluginLoader.h"
#include "shared/OutputFile.h"

#include <iostream>

int runStateCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, { "--save", "--load" });

    if (arguments.positional.size() != 1 || arguments.has ("--save") == arguments.has ("--load"))
        throw UsageError ("state takes one bundle and either --save FILE or --load FILE");

    keepPluginAwayFromXServer();

    if (arguments.has ("--save"))
    {
        // Refused before the plug-in loads; the checks run again when the file takes its place.
        OutputFile output (arguments.option ("--save"), "state file");
        auto plugin = loadPlugin (arguments.positional[0], 44100.0, 512);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        output.writeWhole ([&] (juce::OutputStream& stream) { return stream.write (state.getData(), state.getSize()); });
        std::cout << "saved " << state.getSize() << " bytes to " << output.getPath().getFullPathName() << "\n";
        return 0;
    }

    auto plugin = loadPlugin (arguments.positional[0], 44100.0, 512);
    // The --load path is taken relative to the working directory.
    loadStateFile (*plugin, juce::File::getCurrentWorkingDirectory().getChildFile (arguments.option ("--load")));

    for (auto* parameter : plugin->getParameters())
        std::cout << parameter->getName (1024) << ": " << parameter->getCurrentValueAsText() << "\n";

    return 0;
}
