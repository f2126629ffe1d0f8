#include "ParameterIds.h"

// The plug-in's own list: constants only, so the harness still links none of the plug-in's code.
#include "plugin/ParameterIds.h"

namespace
{
// JUCE's wrapper gives its bypass switch the four characters of its ID as the VST3 ID.
constexpr const char* kBypassIdText = "byps";
constexpr juce::uint32 kBypassVst3Id = 0x62797073;
} // namespace

juce::uint32 vst3ParameterIdForText (const juce::String& idText)
{
    juce::uint32 hash = 0;

    for (auto p = idText.getCharPointer(); ! p.isEmpty(); ++p)
        hash = hash * 31 + (juce::uint32) *p;

    return hash & 0x7fffffffu;
}

juce::String vst3ParameterIdOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}

juce::String parameterIdTextOf (const juce::AudioProcessorParameter& parameter)
{
    const auto vst3Id = vst3ParameterIdOf (parameter);

    if (vst3Id == juce::String (kBypassVst3Id))
        return kBypassIdText;

    for (const auto* idText : ParameterIds::all)
        if (vst3Id == juce::String (vst3ParameterIdForText (idText)))
            return idText;

    return {};
}
