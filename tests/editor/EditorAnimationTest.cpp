// The 33 ms timer: the hiss follower, the lamp, what it repaints, and the mode buttons it keeps
// in step with the parameters. The tests stop the real timer and tick by hand.
#include "EditorFixture.h"
#include "ParameterEventRecorder.h"
#include "plugin/ParameterIds.h"

namespace
{
using Rect = juce::Rectangle<int>;

// The content's full 680 by 500 area, recorded whenever the framework invalidates all of it.
const Rect kWholeContent { 0, 0, 680, 500 };
const Rect kDisplayTitleStrip { 0, 92, 680, 64 };
const Rect kMachineTitle { 26, 180, 628, 22 };
// One repaint of this switch area appears in the tick that follows a change of noise mode or of
// noise on/off.
const Rect kSwitchAreaGrown { 512, 366, 136, 108 };

// Every area the content is asked to repaint, its own and its children's, as the framework
// reports them to a cached image.
struct RepaintRecorder : juce::CachedComponentImage
{
    std::vector<Rect> areas;

    void paint (juce::Graphics&) override {}
    // Returning false tells the framework the cached image has dealt with the repaint, so the test
    // only records the area and nothing is painted.
    bool invalidateAll() override { areas.push_back (kWholeContent); return false; }
    bool invalidate (const Rect& area) override { areas.push_back (area); return false; }
    void releaseResources() override {}
};

// The lamp draws one number per tick from the message thread's generator. Skipping numbers
// until the next one meets the condition decides what the lamp does on the next tick.
void steerNextLampDraw (const std::function<bool (float)>& wanted)
{
    auto& system = juce::Random::getSystemRandom();

    // A fresh Random seeded with the system generator's seed yields the number the system's next
    // nextFloat would give, without moving it. Only the loop's own nextFloat calls advance the
    // generator. Any other draw from it before the tick spoils the steering.
    while (! wanted (juce::Random (system.getSeed()).nextFloat()))
        system.nextFloat();
}

// flips accepts a draw below the chance, and stays accepts the rest. As the lamp test bears out,
// an on lamp switches off below 0.035 and an off lamp switches on below 0.3.
const auto flips = [] (float onChance) { return [onChance] (float q) { return q < onChance; }; };
const auto stays = [] (float onChance) { return [onChance] (float q) { return q >= onChance; }; };

class EditorAnimation : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Only hand ticks may move the animation; a live timer would add repaints and advance the
        // values between checks.
        content().stopTimer();

        // The recorder is left to the content from here, so this pointer goes stale once the
        // editor closes.
        repaints = new RepaintRecorder();
        content().setCachedComponentImage (repaints); // owned by the content from here
    }

    RepaintRecorder* repaints = nullptr;

    // One tick; the areas it asked to repaint.
    std::vector<Rect> tick()
    {
        // Cleared first, so the result holds only this tick's areas, in the order they were asked
        // for.
        repaints->areas.clear();
        Access::tick (content());
        return repaints->areas;
    }

    void setHiss (float plain)
    {
        auto& hiss = parameter (ParameterIds::hiss);
        // The host writes normalised values, so the plain value goes through the parameter's own
        // range first.
        hiss.setValueNotifyingHost (hiss.convertTo0to1 (plain));
    }

    Access::Animation animation() { return Access::animation (content()); }
};

// kWhole is the only area while the hiss level moves; kQuiet, the title strip then the machine
// title, is what a settled tick still repaints. The vector comparisons depend on this order.
const std::vector<Rect> kWhole { kWholeContent };
const std::vector<Rect> kQuiet { kDisplayTitleStrip, kMachineTitle };
} // namespace

TEST_F (EditorAnimation, TheHissLevelRisesQuicklyAndTheWholeSurfaceRepaintsWhileItIsUp)
{
    ASSERT_FLOAT_EQ (rawValue (ParameterIds::hiss), 15.0f);

    // Each tick moves the level 55 per cent of the way to 0.15: 0.55 × 0.15 = 0.0825, then 0.0825
    // + 0.55 × 0.0675 = 0.119625, then 0.136331.
    for (float expected : { 0.0825f, 0.119625f, 0.136331f })
    {
        EXPECT_EQ (tick(), kWhole);
        EXPECT_NEAR (animation().hissLevel, expected, 1.0e-6f);
        EXPECT_FALSE (animation().hissLevelSettled);
    }

    // The phase grows by 0.035 per tick, so three ticks give 0.105.
    EXPECT_NEAR (animation().animationPhase, 3 * 0.035f, 1.0e-6f);
}

TEST_F (EditorAnimation, TheHissLevelFallsSlowlyThenSettlesWithOneLastWholeRepaint)
{
    struct Case { float hiss; int settlingTick; };

    for (const auto c : { Case { 15.0f, 35 }, Case { 100.0f, 53 } })
    {
        SCOPED_TRACE (c.hiss);
        setHiss (c.hiss);
        for (int i = 0; i < 200; ++i)
            tick();

        setHiss (0.0f);
        for (int i = 1; i < c.settlingTick; ++i)
            ASSERT_EQ (tick(), kWhole) << "tick " << i;

        // One tick before settling, the level is still above 0.004; the next tick snaps it to
        // exactly 0.
        EXPECT_GT (animation().hissLevel, 0.004f);
        EXPECT_EQ (tick(), kWhole) << "the settling tick";
        EXPECT_EQ (animation().hissLevel, 0.0f);
        EXPECT_TRUE (animation().hissLevelSettled);

        EXPECT_EQ (tick(), kQuiet);
        EXPECT_EQ (tick(), kQuiet);
        EXPECT_EQ (animation().hissLevel, 0.0f);
    }
}

TEST_F (EditorAnimation, AHissOfAtMostPointFourNeverWakesTheSun)
{
    setHiss (0.0f);
    for (int i = 0; i < 200; ++i)
        tick();

    // The hiss level was settled at zero just before, so this run starts from a resting level.
    setHiss (0.4f);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (tick(), kQuiet) << "tick " << i;

    EXPECT_TRUE (animation().hissLevelSettled);

    setHiss (0.5f);
    EXPECT_EQ (tick(), kWhole);
    EXPECT_FALSE (animation().hissLevelSettled);
}

TEST_F (EditorAnimation, TheLampEasesHalfWayToItsLevelOnEachTick)
{
    ASSERT_TRUE (animation().lampOn);
    ASSERT_EQ (animation().lampLevel, 1.0f);

    // Switching off eases from 1 towards 0.05, halving the gap each tick: (1 + 0.05) / 2 = 0.525,
    // then 0.2875, 0.16875 and 0.109375.
    steerNextLampDraw (flips (0.035f));
    tick();
    EXPECT_FALSE (animation().lampOn);
    EXPECT_FLOAT_EQ (animation().lampLevel, 0.525f);

    for (float expected : { 0.2875f, 0.16875f, 0.109375f })
    {
        steerNextLampDraw (stays (0.3f));
        tick();
        EXPECT_FALSE (animation().lampOn);
        EXPECT_FLOAT_EQ (animation().lampLevel, expected);
    }

    for (int i = 0; i < 40; ++i)
    {
        steerNextLampDraw (stays (0.3f));
        tick();
    }

    EXPECT_FLOAT_EQ (animation().lampLevel, 0.05f);

    // Switching on again eases from 0.05 towards 1: (0.05 + 1) / 2 = 0.525, then 0.7625 and
    // 0.88125.
    steerNextLampDraw (flips (0.3f));
    tick();
    EXPECT_TRUE (animation().lampOn);
    EXPECT_FLOAT_EQ (animation().lampLevel, 0.525f);

    for (float expected : { 0.7625f, 0.88125f })
    {
        steerNextLampDraw (stays (0.035f));
        tick();
        EXPECT_TRUE (animation().lampOn);
        EXPECT_FLOAT_EQ (animation().lampLevel, expected);
    }
}

TEST_F (EditorAnimation, ModeButtonsFollowTheHostWithinOneTickAndWriteNothingBack)
{
    auto& cont = Access::contButton (content());
    auto& trig = Access::trigButton (content());
    ASSERT_TRUE (cont.getToggleState());
    ASSERT_FALSE (trig.getToggleState());
    ASSERT_TRUE (cont.isEnabled() && trig.isEnabled());

    setHiss (0.0f);
    // A settled hiss level leaves only the quiet areas, so any extra area comes from the mode
    // change.
    for (int i = 0; i < 200; ++i)
        tick();

    ParameterEventRecorder recorder (processor);
    parameter (ParameterIds::noiseMode).setValueNotifyingHost (1.0f);
    // Counted after the host's own write, so only a write made during the tick would raise the
    // count.
    const auto afterRecorderStart = recorder.events.size();

    auto areas = tick();
    EXPECT_TRUE (trig.getToggleState());
    EXPECT_FALSE (cont.getToggleState());
    EXPECT_EQ (std::count (areas.begin(), areas.end(), kSwitchAreaGrown), 1);
    EXPECT_EQ (recorder.events.size(), afterRecorderStart) << "nothing is written back";

    EXPECT_EQ (tick(), kQuiet) << "no change, no repaint of the switch area";

    parameter (ParameterIds::noiseEnabled).setValueNotifyingHost (0.0f);
    areas = tick();
    EXPECT_FALSE (cont.isEnabled());
    EXPECT_FALSE (trig.isEnabled());
    EXPECT_TRUE (trig.getToggleState()) << "the mode stays marked while disabled";
    EXPECT_FALSE (cont.getToggleState());
    EXPECT_EQ (std::count (areas.begin(), areas.end(), kSwitchAreaGrown), 1);

    parameter (ParameterIds::noiseEnabled).setValueNotifyingHost (1.0f);
    tick();
    EXPECT_TRUE (cont.isEnabled() && trig.isEnabled());
    EXPECT_TRUE (trig.getToggleState());
    EXPECT_FALSE (cont.getToggleState());
}

TEST_F (EditorAnimation, ANewWindowShowsTheModeAndTheNoiseStateAtOnce)
{
    closeEditor();
    // closeEditor destroyed the content together with the recorder it owned, and the new content
    // gets no recorder.
    repaints = nullptr;
    parameter (ParameterIds::noiseMode).setValueNotifyingHost (1.0f);
    parameter (ParameterIds::noiseEnabled).setValueNotifyingHost (0.0f);
    openEditor();

    EXPECT_TRUE (Access::trigButton (content()).getToggleState());
    EXPECT_FALSE (Access::contButton (content()).getToggleState());
    EXPECT_FALSE (Access::contButton (content()).isEnabled());
    EXPECT_FALSE (Access::trigButton (content()).isEnabled());
    EXPECT_EQ (animation().lastNoiseMode, 1);
    EXPECT_EQ (animation().lastNoiseEnabled, 0);
    // SetUp stopped only the old content's timer, so the new content runs its own timer at 33 ms.
    EXPECT_TRUE (content().isTimerRunning());
    EXPECT_EQ (content().getTimerInterval(), 33);
}
