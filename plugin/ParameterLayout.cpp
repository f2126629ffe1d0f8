#include "plugin/FiniteParameter.h"
#include "plugin/TaveluneAudioProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct FloatParameterRow
{
    const char* id;
    const char* name;
    float start, end, step, skew, defaultValue;
};

// Host order of the float parameters around the two switches ("noiseEnabled", "noiseMode").
constexpr FloatParameterRow kBeforeSwitches[] = {
    { "wowRate",  "Wow Rate",   0.1f, 8.0f,   0.01f, 0.5f, 1.2f },
    { "wowDepth", "Wow Depth",  0.0f, 100.0f, 0.1f,  1.0f, 35.0f },
    { "wowDrift", "Wow Drift",  0.0f, 100.0f, 0.1f,  1.0f, 0.0f },
    { "hiss",     "Noise",      0.0f, 100.0f, 0.1f,  1.0f, 15.0f },
    { "hissTone", "Noise Tone", 0.0f, 100.0f, 0.1f,  1.0f, 70.0f },
    { "hissAge",  "Noise Wear", 0.0f, 100.0f, 0.1f,  1.0f, 0.0f },
};

constexpr FloatParameterRow kAfterSwitches[] = {
    { "age",    "Age",    0.0f,   100.0f, 0.1f, 1.0f, 50.0f },
    { "mix",    "Mix",    0.0f,   100.0f, 0.1f, 1.0f, 100.0f },
    { "output", "Output", -24.0f, 6.0f,   0.1f, 1.0f, 0.0f },
};

// Typed text is read as a decimal number, and text without one as 0. The framework's own reading
// also turns "nan" into a value that no snapping or limiting catches, which would leave the
// parameter holding no number at all; it reads as 0 like any other text that is no number.
float readTypedNumber (const juce::String& text)
{
    const auto value = text.getFloatValue();
    return std::isnan (value) ? 0.0f : value;
}

template <size_t N>
void addFloatParameters (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters,
                         const FloatParameterRow (&rows)[N])
{
    for (const auto& row : rows)
        parameters.push_back (std::make_unique<FiniteParameter<juce::AudioParameterFloat>> (
            juce::ParameterID { row.id, 0 }, row.name,
            juce::NormalisableRange<float> (row.start, row.end, row.step, row.skew),
            row.defaultValue, juce::AudioParameterFloatAttributes().withValueFromStringFunction (readTypedNumber)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TaveluneAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    addFloatParameters (parameters, kBeforeSwitches);
    parameters.push_back (std::make_unique<FiniteParameter<juce::AudioParameterBool>> (
        juce::ParameterID { "noiseEnabled", 0 }, "Noise Enabled", true));
    parameters.push_back (std::make_unique<FiniteParameter<juce::AudioParameterChoice>> (
        juce::ParameterID { "noiseMode", 0 }, "Noise Mode",
        juce::StringArray { "Continuous", "Triggered" }, 0));
    addFloatParameters (parameters, kAfterSwitches);

    return { parameters.begin(), parameters.end() };
}
