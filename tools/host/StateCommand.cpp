#include "Arguments.h"
#include "PluginLoader.h"

#include <iostream>

int runStateCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, { "--save", "--load" });

    if (arguments.positional.size() != 1 || arguments.has ("--save") == arguments.has ("--load"))
        throw UsageError ("state takes one bundle and either --save FILE or --load FILE");

    auto plugin = loadPlugin (arguments.positional[0], 44100.0, 512);

    if (arguments.has ("--save"))
    {
        const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.option ("--save"));
        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        // Written beside the target first, so a failure never leaves half a file.
        juce::TemporaryFile temporary (target);

        if (! temporary.getFile().replaceWithData (state.getData(), state.getSize())
            || ! temporary.overwriteTargetFileWithTemporary())
            throw HostError ("cannot write state file: " + target.getFullPathName());

        std::cout << "saved " << state.getSize() << " bytes to " << target.getFullPathName() << "\n";
        return 0;
    }

    loadStateFile (*plugin, juce::File::getCurrentWorkingDirectory().getChildFile (arguments.option ("--load")));

    for (auto* parameter : plugin->getParameters())
        std::cout << parameter->getName (1024) << ": " << parameter->getCurrentValueAsText() << "\n";

    return 0;
}
