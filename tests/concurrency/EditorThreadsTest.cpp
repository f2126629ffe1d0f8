// The editor on the message thread while the host's audio and automation threads run: the 33 ms
// timer reading parameters, the attachments carrying host changes over, knob turns, presets and
// mode clicks writing them, and the window opened and closed again and again.
#include "concurrency/HostThreads.h"

#include "editor/EditorFixture.h"
#include "plugin/ParameterIds.h"

namespace
{
constexpr long kMinRounds = 300;
constexpr long kRoundsPerOpening = 60;
constexpr int kNumPresets = 5;

TaveluneContent& contentOf (juce::AudioProcessorEditor& editor)
{
    return dynamic_cast<TaveluneContent&> (*editor.getChildComponent (0));
}

// What the user does in one turn of the message loop.
void userStep (TaveluneContent& content, long round, juce::Random& random)
{
    Access::tick (content);

    switch (round % 4)
    {
        case 0:
        {
            auto& knob = Access::knob (content, random.nextInt (kNumKnobs));
            knob.setValue (knob.proportionOfLengthToValue (random.nextDouble()), juce::sendNotificationSync);
            break;
        }
        case 1: Access::applyPreset (content, random.nextInt (kNumPresets)); break;
        case 2: Access::contButton (content).triggerClick(); break;
        default: Access::trigButton (content).triggerClick(); break;
    }
}
} // namespace

TEST (EditorThreads, TimerAttachmentsAndEditsWhileAudioAndAutomationRun)
{
    rememberUpdateAnswer (JucePlugin_VersionString); // no fetch from the editors opened here

    TaveluneAudioProcessor processor;
    AudioSteps audio (processor, 44100.0, 128);
    AutomationSteps automation (processor, 3);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Random random (4);

    const auto closeEditor = [&]
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
    };

    {
        RepeatingThread audioThread (std::ref (audio));
        RepeatingThread automationThread (std::ref (automation));

        runOnMessageThreadAlongside ({ &audioThread, &automationThread }, kMinRounds, [&] (long round)
        {
            if (round % kRoundsPerOpening == 0)
            {
                closeEditor();
                editor.reset (processor.createEditorIfNeeded());
            }

            userStep (contentOf (*editor), round, random);
        });
    }

    dispatchPendingMessages();
    EXPECT_TRUE (audio.outputWasAlwaysFinite());

    // The last change of every parameter, whichever thread made it, reached its control.
    auto& content = contentOf (*editor);

    for (int i = 0; i < kNumKnobs; ++i)
    {
        const auto& id = kKnobParamIds[(size_t) i];
        EXPECT_FLOAT_EQ ((float) Access::knob (content, i).getValue(),
                         processor.apvts.getRawParameterValue (id)->load()) << id;
    }

    EXPECT_EQ (Access::noiseSwitch (content).getToggleState(),
               processor.apvts.getRawParameterValue (ParameterIds::noiseEnabled)->load() > 0.5f);

    closeEditor();
    dispatchPendingMessages();
}
