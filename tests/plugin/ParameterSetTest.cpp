/*
 * Checks the processor's parameters against a table of expected IDs, names, ranges, defaults and
 * default texts, in host order. The fixture builds a fresh processor for each test, and its
 * helpers fetch a parameter by ID and the raw value the engine reads from the value-tree state.
 * Further tests cover the parameter kinds and choice texts, how normalised host values map and
 * snap to the step grid, typed text, and that non-finite values are ignored while processBlock
 * keeps giving finite samples.
 */
#include "plugin/ParameterIds.h"
#include "plugin/TaveluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct ParameterRow
{
    const char* id;
    const char* name;
    // start, end, interval and skew describe the NormalisableRange; defaultValue is raw and
    // defaultNormalised is its 0 to 1 form. For example, wowRate is ((1.2 - 0.1) / 7.9)^0.5 =
    // 0.3731, and output is (0 + 24) / 30 = 0.8.
    float start, end, interval, skew, defaultValue, defaultNormalised;
    const char* defaultText;
};

// Host order, with each parameter's range, default and the text a knob shows for it.
const ParameterRow kExpected[] = {
    { "wowRate",      "Wow Rate",      0.1f, 8.0f,   0.01f, 0.5f, 1.2f,   0.3731f, "1.20" },
    { "wowDepth",     "Wow Depth",     0.0f, 100.0f, 0.1f,  1.0f, 35.0f,  0.35f,   "35.0" },
    { "wowDrift",     "Wow Drift",     0.0f, 100.0f, 0.1f,  1.0f, 0.0f,   0.0f,    "0.0" },
    { "hiss",         "Noise",         0.0f, 100.0f, 0.1f,  1.0f, 15.0f,  0.15f,   "15.0" },
    { "hissTone",     "Noise Tone",    0.0f, 100.0f, 0.1f,  1.0f, 70.0f,  0.7f,    "70.0" },
    { "hissAge",      "Noise Wear",    0.0f, 100.0f, 0.1f,  1.0f, 0.0f,   0.0f,    "0.0" },
    { "noiseEnabled", "Noise Enabled", 0.0f, 1.0f,   1.0f,  1.0f, 1.0f,   1.0f,    "On" },
    { "noiseMode",    "Noise Mode",    0.0f, 1.0f,   1.0f,  1.0f, 0.0f,   0.0f,    "Continuous" },
    { "age",          "Age",           0.0f, 100.0f, 0.1f,  1.0f, 50.0f,  0.5f,    "50.0" },
    { "mix",          "Mix",           0.0f, 100.0f, 0.1f,  1.0f, 100.0f, 1.0f,    "100.0" },
    { "output",       "Output",        -24.0f, 6.0f, 0.1f,  1.0f, 0.0f,   0.8f,    "0.0" },
};

class ParameterSet : public ::testing::Test
{
protected:
    // gtest builds the fixture anew for each test, so every test starts from the defaults.
    TaveluneAudioProcessor processor;

    // The ID has to name a parameter, since the pointer is dereferenced as it comes.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }
    // This is the denormalised value held as an atomic, the one the engine reads.
    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (ParameterSet, ElevenParametersInHostOrderWithTheirRangesAndDefaults)
{
    const auto& parameters = processor.getParameters();
    // Exactly eleven, which the indexing into kExpected below depends on.
    ASSERT_EQ (parameters.size(), 11);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = kExpected[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (row.id);

        EXPECT_EQ (p->getParameterID(), row.id);
        // ParameterIds::all lists the IDs in the same host order.
        EXPECT_EQ (p->getParameterID(), ParameterIds::all[i]);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_NEAR (p->getDefaultValue(), row.defaultNormalised, 1.0e-4f);
        // Exactly the snapped default, as after any write (not 15.000001 for "hiss").
        EXPECT_EQ (raw (row.id), range.snapToLegalValue (row.defaultValue));
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
    }
}

TEST_F (ParameterSet, KindsAndChoiceTexts)
{
    // Only these two are checked for a specific kind; the others are checked only as ranged
    // parameters.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter ("noiseEnabled")), nullptr);

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (&parameter ("noiseMode"));
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->choices, juce::StringArray ({ "Continuous", "Triggered" }));
    EXPECT_EQ (mode->choices[NoiseMode::continuous], "Continuous");
    EXPECT_EQ (mode->choices[NoiseMode::triggered], "Triggered");

    // For the switch, normalised 0 reads "Off"; for the choice, 1.0 is the last choice.
    EXPECT_EQ (parameter ("noiseEnabled").getText (0.0f, 10), "Off");
    EXPECT_EQ (parameter ("noiseMode").getText (1.0f, 20), "Triggered");
}

TEST_F (ParameterSet, HostValuesAreMappedAndSnappedToTheStepGrid)
{
    struct Case { const char* id; float normalised; float expectedRaw; };
    // For output, 0.5 maps to -24 + 30 × 0.5 = -9 and 0.8 to 0. For wowDepth, 0.3504 maps to
    // 35.04, which snaps to 35.0, and 0.3506 to 35.06, which snaps to 35.1. The switch turns on at
    // 0.5, and the choice at 0.6 lands on 1.
    const Case cases[] = {
        { "wowRate",  0.25f, 0.59f },   // 0.1 + 7.9 x 0.25^2 = 0.59375, snapped to the 0.01 grid
        { "wowRate",  0.5f,  2.08f },   // 2.075 before snapping
        { "output",   0.5f,  -9.0f },
        { "output",   0.8f,  0.0f },
        { "wowDepth", 0.3504f, 35.0f },
        { "wowDepth", 0.3506f, 35.1f },
        { "noiseEnabled", 0.49f, 0.0f },
        { "noiseEnabled", 0.5f,  1.0f },
        { "noiseMode", 0.6f, 1.0f },
    };

    for (const auto& c : cases)
    {
        parameter (c.id).setValueNotifyingHost (c.normalised);
        EXPECT_NEAR (raw (c.id), c.expectedRaw, 1.0e-5f) << c.id << " at " << c.normalised;
    }
}

TEST_F (ParameterSet, TypedTextIsReadAsANumberAndSnapped)
{
    auto& depth = parameter ("wowDepth");
    // "35.06" is read as a number and then snapped to 35.1 on the 0.1 grid.
    depth.setValueNotifyingHost (depth.getValueForText ("35.06"));
    EXPECT_FLOAT_EQ (raw ("wowDepth"), 35.1f);

    for (const auto* noNumber : { "no number", "nan", "-NaN" })
    {
        // Setting 0.5 first shows that text without a number moves the value to 0 rather than
        // leaving it where it was.
        depth.setValueNotifyingHost (0.5f);
        depth.setValueNotifyingHost (depth.getValueForText (noNumber));
        EXPECT_FLOAT_EQ (raw ("wowDepth"), 0.0f) << noNumber;
    }

    auto& output = parameter ("output");
    // 40 lies beyond the range and is limited to its end, 6.
    output.setValueNotifyingHost (output.getValueForText ("40"));
    EXPECT_FLOAT_EQ (raw ("output"), 6.0f);
}

namespace
{
// The value a parameter last told its listeners.
struct LastHeardValue final : juce::AudioProcessorParameter::Listener
{
    float value = 0.0f;
    // Counting calls shows how many notifications a single write sends.
    int calls = 0;

    void parameterValueChanged (int, float newValue) override
    {
        value = newValue;
        ++calls;
    }

    void parameterGestureChanged (int, bool) override {}
};

// JUCE's range conversion asserts in Debug builds when it is handed NaN, before the parameter
// sees the value; while one is handed on purpose, its assertions are let pass.
class JuceAssertionsAllowed final : juce::Logger
{
public:
    // The object installs itself as the current logger and puts the previous one back when
    // destroyed, so the filter holds only for its scope.
    JuceAssertionsAllowed() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~JuceAssertionsAllowed() override { juce::Logger::setCurrentLogger (previous); }

private:
    juce::Logger* previous;

    void logMessage (const juce::String& message) override
    {
        // Messages beginning with "JUCE Assertion failure" are dropped, and all others go to the
        // previous logger when there is one.
        if (previous != nullptr && ! message.startsWith ("JUCE Assertion failure"))
            previous->writeToLog (message);
    }
};

juce::MemoryBlock savedState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

// What an editor or an in-process host does: every parameter keeps its last finite value when it
// is handed one that is no finite number, the saved state keeps it, every listener hears it after
// the value it was handed, and the engine plays on with finite output.
TEST_F (ParameterSet, ValuesThatAreNoFiniteNumberAreIgnored)
{
    constexpr int blockSize = 256;
    // The processor is prepared once; four blocks then play after every case, so the engine runs
    // on after each non-finite write.
    processor.prepareToPlay (44100.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int block = 0;

    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };

    for (const auto& row : kExpected)
        for (const auto value : nonFinite)
        {
            SCOPED_TRACE (::testing::Message() << row.id << " handed " << value);
            auto& p = parameter (row.id);

            // Away from the default, so that a value put back to it would show.
            p.setValueNotifyingHost (row.defaultNormalised < 0.5f ? 0.6f : 0.3f);
            const auto kept = p.getValue();
            const auto keptRaw = raw (row.id);
            const auto keptText = p.getCurrentValueAsText();
            // The state is saved before the write so its bytes can be compared afterwards.
            const auto stateBefore = savedState (processor);

            LastHeardValue heard;
            p.addListener (&heard);
            {
                // Only the single non-finite write runs while assertions are let pass.
                JuceAssertionsAllowed assertionsFromTheRange;
                p.setValueNotifyingHost (value);
            }
            p.removeListener (&heard);

            EXPECT_EQ (p.getValue(), kept);
            EXPECT_EQ (raw (row.id), keptRaw);
            EXPECT_EQ (p.getCurrentValueAsText(), keptText);
            EXPECT_TRUE (savedState (processor) == stateBefore);
            // Two notifications are sent, the last carrying the kept value, so a listener ends on
            // a finite value.
            EXPECT_EQ (heard.calls, 2);
            EXPECT_EQ (heard.value, kept);

            // block counts on across all cases, so the 0.5-amplitude sine keeps its phase from one
            // block to the next.
            for (int i = 0; i < 4; ++i, ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < blockSize; ++n)
                        buffer.setSample (ch, n, 0.5f * std::sin (0.05f * (float) (block * blockSize + n)));

                processor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < blockSize; ++n)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n))) << "block " << block;
            }
        }
}
