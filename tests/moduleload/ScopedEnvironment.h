/*
 * Sets one environment variable for a scope. The constructor keeps any earlier value before
 * overwriting it. The destructor restores that value, or unsets a variable that was absent.
 * Copying is deleted, so only one object restores each setting.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// An environment variable as one case sets it, and as it was afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const std::string& value)
        : name (nameToSet)
    {
        if (const char* old = std::getenv (nameToSet))
            previous = old;

        ::setenv (nameToSet, value.c_str(), 1);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv (name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};
