/*
 * Builds Tavelune's eleven parameters in the order hosts list them: six floats from one table, the
 * noise switch, the noise-mode choice, then three more floats. Each parameter is wrapped in
 * FiniteParameter so that non-finite values are refused. Each float row supplies its range, step,
 * skew and default, and typed text is read through readValueText.
 */
#include "plugin/FiniteParameter.h"
#include "plugin/ParameterIds.h"
#include "plugin/TaveluneAudioProcessor.h"
#include "plugin/ValueText.h"

#include <memory>
#include <vector>

namespace
{
struct FloatParameterRow
{
    const char* id;
    const char* name;
    // A skew below 1 gives the low end more travel; for wowRate (0.5), normalised 0.5 maps to 0.1
    // + 7.9 × 0.25 = 2.075 before snapping.
    float start, end, step, skew, defaultValue;
};

// Host order of the float parameters around the two switches ("noiseEnabled", "noiseMode").
constexpr FloatParameterRow kBeforeSwitches[] = {
    { ParameterIds::wowRate,  "Wow Rate",   0.1f, 8.0f,   0.01f, 0.5f, 1.2f },
    { ParameterIds::wowDepth, "Wow Depth",  0.0f, 100.0f, 0.1f,  1.0f, 35.0f },
    { ParameterIds::wowDrift, "Wow Drift",  0.0f, 100.0f, 0.1f,  1.0f, 0.0f },
    { ParameterIds::hiss,     "Noise",      0.0f, 100.0f, 0.1f,  1.0f, 15.0f },
    { ParameterIds::hissTone, "Noise Tone", 0.0f, 100.0f, 0.1f,  1.0f, 70.0f },
    { ParameterIds::hissAge,  "Noise Wear", 0.0f, 100.0f, 0.1f,  1.0f, 0.0f },
};

// Output is the one range reaching below zero, from -24 to 6 with 0 as its default.
constexpr FloatParameterRow kAfterSwitches[] = {
    { ParameterIds::age,    "Age",    0.0f,   100.0f, 0.1f, 1.0f, 50.0f },
    { ParameterIds::mix,    "Mix",    0.0f,   100.0f, 0.1f, 1.0f, 100.0f },
    { ParameterIds::output, "Output", -24.0f, 6.0f,   0.1f, 1.0f, 0.0f },
};

// N lets both tables, of different lengths, be passed as arrays.
template <size_t N>
void addFloatParameters (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters,
                         const FloatParameterRow (&rows)[N])
{
    for (const auto& row : rows)
        parameters.push_back (std::make_unique<FiniteParameter<juce::AudioParameterFloat>> (
            juce::ParameterID { row.id, 0 }, row.name,
            juce::NormalisableRange<float> (row.start, row.end, row.step, row.skew),
            row.defaultValue, juce::AudioParameterFloatAttributes().withValueFromStringFunction (readValueText)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TaveluneAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    addFloatParameters (parameters, kBeforeSwitches);
    // The switch starts on.
    parameters.push_back (std::make_unique<FiniteParameter<juce::AudioParameterBool>> (
        juce::ParameterID { ParameterIds::noiseEnabled, 0 }, "Noise Enabled", true));
    // The choice texts stand in the order of their indices.
    static_assert (NoiseMode::continuous == 0 && NoiseMode::triggered == 1);
    parameters.push_back (std::make_unique<FiniteParameter<juce::AudioParameterChoice>> (
        juce::ParameterID { ParameterIds::noiseMode, 0 }, "Noise Mode",
        juce::StringArray { "Continuous", "Triggered" }, NoiseMode::continuous));
    // The push order fixes each parameter's index, so it has to stay the same as
    // ParameterIds::all.
    addFloatParameters (parameters, kAfterSwitches);

    return { parameters.begin(), parameters.end() };
}
