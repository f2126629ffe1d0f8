// The knobs, the switch, the presets and the mode buttons against the parameters, as the host
// sees the edits: values, and gestures around them.
#include "EditorFixture.h"
#include "HeadlessWindow.h"
#include "MouseDriver.h"
#include "ParameterEventRecorder.h"
#include "editor/ParameterAttachment.h"
#include "plugin/ParameterIds.h"

#include <gtest/gtest-spi.h>

#include <thread>

namespace
{
using Events = std::vector<ParameterEvent>;

// Index i here is the knob index passed to Access::knob, so this order pairs every knob with its
// parameter in the loops below. It is also the order in which a preset's gestures are expected.
const char* const kKnobIds[] = { ParameterIds::wowRate, ParameterIds::wowDepth, ParameterIds::wowDrift,
                                 ParameterIds::hiss,    ParameterIds::hissTone, ParameterIds::hissAge,
                                 ParameterIds::age,     ParameterIds::mix,      ParameterIds::output };

struct PresetRow
{
    int itemId;
    const char* name;
    // Raw parameter values, compared with rawValue, not normalised ones. For example, row 4 sets
    // output to -1 and mix to 100.
    float values[9]; // in knob order
};

// itemId is the preset box's item ID passed to choosePreset; name is the text the box must show
// once that preset is applied.
const PresetRow kPresetRows[] = {
    { 1, "01 - WORN",      { 0.9f, 18, 12, 10, 70, 8, 30, 100, 0 } },
    { 2, "02 - DUSTY",     { 1.3f, 30, 22, 22, 62, 18, 48, 100, 0 } },
    { 3, "03 - WARPED",    { 1.8f, 45, 38, 38, 54, 32, 65, 100, 0 } },
    { 4, "04 - DAMAGED",   { 1.4f, 15, 55, 58, 45, 52, 82, 100, -1 } },
    { 5, "05 - DESTROYED", { 1.8f, 25, 85, 80, 35, 78, 100, 100, -2 } },
};

class EditorBindings : public EditorTest
{
protected:
    // sendNotificationSync runs the box's change handler before setSelectedId returns, so the
    // parameters can be checked without dispatching first.
    void choosePreset (int id) { Access::presetBox (content()).setSelectedId (id, juce::sendNotificationSync); }

    // A change the host makes from its own thread; the attachments carry it over to the message thread.
    void setFromHost (const juce::String& id, float normalisedValue)
    {
        // The lambda captures by reference, which holds only because the thread is joined before
        // this scope ends. Joining also makes the value land before the queued updates are
        // dispatched.
        std::thread host ([&] { parameter (id).setValueNotifyingHost (normalisedValue); });
        host.join();
        // Without this dispatch, the attachments' updates stay queued and the controls still show
        // the old value.
        dispatchPendingMessages();
    }

    // The dial of a knob (above its value box), in window coordinates at scale 1.
    juce::Point<float> dialCentre (int knob)
    {
        const auto bounds = Access::knob (content(), knob).getBounds().toFloat();
        // Knob bounds are in content coordinates, which match window coordinates at scale 1. The
        // 38-pixel drop lands in the dial part of the 91-pixel-high knob, above its value box.
        return { bounds.getCentreX(), bounds.getY() + 38.0f };
    }

    // Returns the knob's first Label child. It throws if there is none, so the test errors out
    // instead of using a missing box.
    juce::Label& valueBox (int knob)
    {
        for (auto* child : Access::knob (content(), knob).getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("knob without a value box");
    }
};
} // namespace

TEST_F (EditorBindings, KnobsAndTheSwitchShowTheParametersAndFollowTheHost)
{
    // The attached sliders hold raw, denormalised values, so they are compared with rawValue and
    // not with the 0..1 value.
    for (int i = 0; i < kNumKnobs; ++i)
        EXPECT_FLOAT_EQ ((float) Access::knob (content(), i).getValue(), rawValue (kKnobIds[i])) << kKnobIds[i];

    // The switch is expected on as the window opens.
    EXPECT_TRUE (Access::noiseSwitch (content()).getToggleState());

    for (int i = 0; i < kNumKnobs; ++i)
    {
        // The expected slider value goes through convertFrom0to1 because the slider shows raw
        // units, and 0.25 only equals a quarter of the range if the range is linear.
        setFromHost (kKnobIds[i], 0.25f);
        EXPECT_FLOAT_EQ ((float) Access::knob (content(), i).getValue(), parameter (kKnobIds[i]).convertFrom0to1 (0.25f))
            << kKnobIds[i];
    }

    // A normalised 0 turns the on/off parameter off, and the switch must follow it.
    setFromHost (ParameterIds::noiseEnabled, 0.0f);
    EXPECT_FALSE (Access::noiseSwitch (content()).getToggleState());
}

// The window binds only IDs the processor has; one it lacks is a programming error, never a
// control left silently unbound.
TEST_F (EditorBindings, BindingAnIdTheProcessorLacksAsserts)
{
#if ! JUCE_LOG_ASSERTIONS
    // Without logged assertions, a failed jassert produces no gtest failure for
    // EXPECT_NONFATAL_FAILURE to catch, so the expectations below could not pass.
    GTEST_SKIP() << "JUCE reports assertions in Debug builds only";
#endif
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    juce::Slider knob;
    std::unique_ptr<Attachment> attachment;

    // Each of these IDs, the empty one included, must be unknown to the processor's parameter
    // tree.
    for (const char* id : { "wowrate", "noise", "" })
    {
        SCOPED_TRACE (id);
        // The assertion must surface as a non-fatal failure with this text, and the helper must
        // then hand back no attachment rather than a half-bound one.
        EXPECT_NONFATAL_FAILURE (attachment = attachToParameter<Attachment> (processor.apvts, id, knob),
                                 "JUCE Assertion failure");
        EXPECT_EQ (attachment, nullptr);
    }

    // After the failed attempts, the same slider still binds to a real ID and shows that
    // parameter's value at once.
    attachment = attachToParameter<Attachment> (processor.apvts, ParameterIds::mix, knob);
    ASSERT_NE (attachment, nullptr);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), rawValue (ParameterIds::mix));
}

TEST_F (EditorBindings, TypingIntoAKnobsValueBoxSetsItsParameterAsOneGesture)
{
    // The window gives the editor a peer, so key presses can be routed to the text editor; 680 by
    // 500 is the 100% size.
    HeadlessWindow window (680, 500);
    window.addAndMakeVisible (*editor);
    // Created after opening the window, so the recorder sees only the edit typed below.
    ParameterEventRecorder recorder (processor);

    // What a click on the value box does (the mouse would need a real window for its text cursor).
    auto& box = valueBox (3);
    box.showEditor();
    ASSERT_NE (box.getCurrentTextEditor(), nullptr);

    // The keys go through the window's peer, so they reach the focused text editor like real
    // typing.
    for (auto key : { juce::KeyPress ('4', {}, '4'), juce::KeyPress ('2', {}, '2'), juce::KeyPress (juce::KeyPress::returnKey) })
        window.getPeer()->handleKeyPress (key);

    dispatchPendingMessages(); // the text box reports its return key asynchronously

    // Typing "42" gives raw 42. The host then sees a single gesture around the normalised 0.42.
    EXPECT_EQ (rawValue (ParameterIds::hiss), 42.0f);
    EXPECT_EQ (recorder.events, gesture (ParameterIds::hiss, 0.42f));
}

TEST_F (EditorBindings, DoubleClickingAKnobReturnsItsParameterToTheDefault)
{
    // Moving RATE to 0.9 normalised first makes the reset to its default visible.
    setFromHost (ParameterIds::wowRate, 0.9f);
    HeadlessWindow window (680, 500);
    window.addAndMakeVisible (*editor);
    MouseDriver mouse (window);

    // Two clicks in a row at one point form the double-click.
    mouse.click (dialCentre (0));
    mouse.click (dialCentre (0));

    // 1.2 is the raw default the RATE parameter is expected to return to.
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::wowRate), 1.2f);
}

TEST_F (EditorBindings, AKnobDragIsOneChangeGesture)
{
    HeadlessWindow window (680, 500);
    window.addAndMakeVisible (*editor);
    MouseDriver mouse (window);
    ParameterEventRecorder recorder (processor);
    // The value is read before the drag, so the test only needs it to rise, not to reach a given
    // number.
    const auto before = rawValue (ParameterIds::wowDepth);

    // The drag goes upward in 10-pixel steps to 40 pixels above the start: four moves between
    // press and release.
    const auto start = dialCentre (1);
    mouse.press (start);
    for (float up = 10.0f; up <= 40.0f; up += 10.0f)
        mouse.dragTo (start.translated (0.0f, -up));
    // Releasing at the last drag point adds no further movement.
    mouse.release (start.translated (0.0f, -40.0f));

    EXPECT_GT (rawValue (ParameterIds::wowDepth), before);
    // This is an ASSERT because front() and back() below must not run on a short or empty list.
    ASSERT_GE (recorder.events.size(), 4u) << "begin, at least two values, end";
    EXPECT_EQ (recorder.events.front(), (ParameterEvent { ParameterEvent::begin, ParameterIds::wowDepth }));
    EXPECT_EQ (recorder.events.back(), (ParameterEvent { ParameterEvent::end, ParameterIds::wowDepth }));

    // Everything between the first and last event must be a value change, so no nested begin or
    // end is allowed.
    for (size_t i = 1; i + 1 < recorder.events.size(); ++i)
        EXPECT_EQ (recorder.events[i].kind, ParameterEvent::value) << recorder.events[i];
}

TEST_F (EditorBindings, APresetIsNineGesturesInKnobOrderAndLeavesTheNoiseSwitches)
{
    // Both switches are set away from their starting state (noise off, mode triggered), so a
    // preset that wrote either one would show in the checks below.
    setFromHost (ParameterIds::noiseEnabled, 0.0f);
    setFromHost (ParameterIds::noiseMode, 1.0f);

    for (const auto& row : kPresetRows)
    {
        SCOPED_TRACE (row.name);
        // A fresh recorder for each row keeps each row's expected list to that preset's edits
        // alone.
        ParameterEventRecorder recorder (processor);
        choosePreset (row.itemId);

        Events expected;
        for (int i = 0; i < kNumKnobs; ++i)
        {
            // FLOAT_EQ allows for float rounding of table values such as 0.9f and 1.3f.
            EXPECT_FLOAT_EQ (rawValue (kKnobIds[i]), row.values[i]) << kKnobIds[i];
            EXPECT_EQ ((float) Access::knob (content(), i).getValue(), rawValue (kKnobIds[i])) << kKnobIds[i];

            // The expected events are built from each parameter's normalised value after the
            // preset. This gives one gesture per knob, in knob order, nine in all, without the
            // test knowing the ranges.
            for (const auto& e : gesture (kKnobIds[i], parameter (kKnobIds[i]).getValue()))
                expected.push_back (e);
        }

        EXPECT_EQ (recorder.events, expected);
        // After a preset, the box shows that row's name, not its nothing-selected text.
        EXPECT_EQ (shownText (Access::presetBox (content())), row.name);
        EXPECT_EQ (rawValue (ParameterIds::noiseEnabled), 0.0f);
        EXPECT_EQ (rawValue (ParameterIds::noiseMode), 1.0f);
    }

    EXPECT_FALSE (Access::noiseSwitch (content()).getToggleState());
}

TEST_F (EditorBindings, ChoosingTheShownPresetAgainAppliesNothing)
{
    // The host edit moves age to raw 90 while the box still shows DUSTY.
    choosePreset (2);
    setFromHost (ParameterIds::age, 0.9f);
    ParameterEventRecorder recorder (processor);

    // Choosing the shown item again must reach no parameter, so the host's edit to age survives.
    choosePreset (2);

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FLOAT_EQ (rawValue (ParameterIds::age), 90.0f);
    EXPECT_EQ (shownText (Access::presetBox (content())), "02 - DUSTY");
}

TEST_F (EditorBindings, AReopenedWindowShowsNoPresetAndChoosingTheSameValuesStillSendsNineGestures)
{
    // After choosing preset 4, the window is closed and opened again with the parameters left as
    // that preset set them.
    choosePreset (4);
    closeEditor();
    openEditor();

    // The reopened box shows its nothing-selected text.
    EXPECT_EQ (shownText (Access::presetBox (content())), "TAPE DECAY");
    // Knob 8 is OUTPUT, which row 4 set to -1.
    EXPECT_FLOAT_EQ ((float) Access::knob (content(), 8).getValue(), -1.0f) << "the knobs keep the preset's values";

    ParameterEventRecorder recorder (processor);
    choosePreset (4);
    // 27 is 9 knobs × 3 events (begin, value, end), sent even though every value already matches.
    EXPECT_EQ (recorder.events.size(), 27u);
}

TEST_F (EditorBindings, PresetIndicesOutsideTheTableApplyNothing)
{
    ParameterEventRecorder recorder (processor);

    // -1 lies below the table, 5 is one past its last row (the five rows are indices 0 to 4), and
    // 100 is far out.
    for (int index : { -1, 5, 100 })
        Access::applyPreset (content(), index);

    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (EditorBindings, ModeButtonsWriteTheModeAsOneGestureEvenWhenUnchanged)
{
    auto& cont = Access::contButton (content());
    auto& trig = Access::trigButton (content());

    // A click as the framework delivers it (the pointing-hand cursor would need a real window).
    const auto click = [] (juce::Button& button)
    {
        // triggerClick delivers the click through a posted message, so the handler only runs once
        // pending messages are dispatched.
        button.triggerClick();
        dispatchPendingMessages();
    };

    {
        ParameterEventRecorder recorder (processor);
        click (cont);
        // The mode starts Continuous (normalised 0). Clicking CONT still writes 0 as a full
        // gesture.
        EXPECT_EQ (recorder.events, gesture (ParameterIds::noiseMode, 0.0f)) << "CONT while already Continuous";
        EXPECT_TRUE (cont.getToggleState());
    }

    {
        ParameterEventRecorder recorder (processor);
        click (trig);
        // Triggered is normalised 1. The two buttons act as a pair: turning TRIG on turns CONT
        // off.
        EXPECT_EQ (recorder.events, gesture (ParameterIds::noiseMode, 1.0f));
        EXPECT_EQ (rawValue (ParameterIds::noiseMode), 1.0f);
        EXPECT_TRUE (trig.getToggleState());
        EXPECT_FALSE (cont.getToggleState());
    }

    {
        ParameterEventRecorder recorder (processor);
        click (trig);
        EXPECT_EQ (recorder.events, gesture (ParameterIds::noiseMode, 1.0f)) << "TRIG while already Triggered";
    }

    // With noise off, the tick lets the content refresh from the new state before the next click.
    setFromHost (ParameterIds::noiseEnabled, 0.0f);
    Access::tick (content());

    {
        ParameterEventRecorder recorder (processor);
        // With noise off, CONT is disabled, so the click must send nothing and the mode must stay
        // Triggered.
        click (cont);
        EXPECT_TRUE (recorder.events.empty()) << "disabled while the noise is off";
        EXPECT_EQ (rawValue (ParameterIds::noiseMode), 1.0f);
    }
}

// "nan" typed into a value box is text without a number: the parameter reads 0, never "no number".
TEST_F (EditorBindings, TypingTextThatIsNoNumberSetsZero)
{
    HeadlessWindow window (680, 500);
    window.addAndMakeVisible (*editor);
    parameter (ParameterIds::output).setValueNotifyingHost (0.5f); // -9 dB

    // Knob 8 is OUTPUT; it is set to the middle of its range first, so the change to 0 is visible.
    auto& box = valueBox (8);
    box.showEditor();
    ASSERT_NE (box.getCurrentTextEditor(), nullptr);

    for (auto key : { juce::KeyPress ('n', {}, 'n'), juce::KeyPress ('a', {}, 'a'), juce::KeyPress ('n', {}, 'n'),
                      juce::KeyPress (juce::KeyPress::returnKey) })
        window.getPeer()->handleKeyPress (key);

    dispatchPendingMessages();

    // Zero is exact here, so plain equality is used for both the raw value and the knob.
    EXPECT_EQ (rawValue (ParameterIds::output), 0.0f);
    EXPECT_EQ (Access::knob (content(), 8).getValue(), 0.0);
}
