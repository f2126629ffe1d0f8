#pragma once

#include "HostCommands.h"

#include <limits>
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

    // A whole number from 1 to maximum, or the fallback when the option is not given. The digits
    // are read as a 64-bit number, so that none wraps round into range.
    int positiveIntOption (const juce::String& name, int fallback, int maximum = std::numeric_limits<int>::max()) const
    {
        if (! has (name))
            return fallback;

        const auto text = option (name).trim();
        constexpr int maxDigits = 18;

        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > maxDigits
            || text.getLargeIntValue() < 1 || text.getLargeIntValue() > maximum)
            throw UsageError (name + " needs a whole number from 1 to " + juce::String (maximum) + ", not " + option (name));

        return (int) text.getLargeIntValue();
    }
};
