#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

typedef struct _XDisplay Display;

// Counts the X errors of the plug-in's own display connection while it lives, in place of the
// process's X error handler. A plug-in installs no handler: Xlib's default, or a host's strict
// one, would end the process on the first error. Errors on the harness's own connections go on
// to the handler that was there before (JUCE's, which ignores them): the harness's own window
// raises its own errors, which say nothing of the plug-in.
class PluginXErrorCounter
{
public:
    explicit PluginXErrorCounter (std::initializer_list<Display*> harnessDisplays);
    ~PluginXErrorCounter();

    int getCount() const;

    // The first error counted, as "BadAtom (invalid Atom parameter) in X_GetProperty", or empty.
    juce::String describeFirstError() const;

    JUCE_DECLARE_NON_COPYABLE (PluginXErrorCounter)
};
