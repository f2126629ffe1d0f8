#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A control of the window bound to the parameter with this ID. The window binds only IDs of
// plugin/ParameterIds.h, all of which the processor has, so an ID it lacks is a programming error:
// it asserts (a failure in the Debug tests), and a release build leaves the control unbound rather
// than crash.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attachToParameter (juce::AudioProcessorValueTreeState& apvts, const juce::String& id,
                                               Control& control)
{
    if (apvts.getParameter (id) == nullptr)
    {
        jassertfalse;
        return nullptr;
    }

    return std::make_unique<Attachment> (apvts, id, control);
}
