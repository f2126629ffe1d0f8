#pragma once

#include "HostCommands.h"

#include <map>

// Positional arguments and "--name value" options; "--set" may repeat.
struct Arguments
{
    juce::StringArray positional;
    std::map<juce::String, juce::String> options;
    juce::StringArray settings;

    Arguments (const juce::StringArray& args, const juce::StringArray& optionsWithValues)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (! arg.startsWith ("--"))
            {
                positional.add (arg);
                continue;
            }

            if (! optionsWithValues.contains (arg))
                throw UsageError ("unknown option: " + arg);

            if (i + 1 >= args.size())
                throw UsageError ("option " + arg + " needs a value");

            const auto value = args[++i];

            if (arg == "--set")
                settings.add (value);
            else
                options[arg] = value;
        }
    }

    juce::String option (const juce::String& name) const
    {
        const auto found = options.find (name);
        return found == options.end() ? juce::String() : found->second;
    }

    bool has (const juce::String& name) const { return options.count (name) != 0; }

    int positiveIntOption (const juce::String& name, int fallback) const
    {
        if (! has (name))
            return fallback;

        const auto text = option (name).trim();

        if (! text.containsOnly ("0123456789") || text.isEmpty() || text.getIntValue() <= 0)
            throw UsageError (name + " needs a positive whole number, not " + option (name));

        return text.getIntValue();
    }
};
