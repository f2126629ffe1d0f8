// Where every control and painted region of the content stands, at every interface size.
#include "EditorFixture.h"

namespace
{
using Rect = juce::Rectangle<int>;

// One knob's place: its index, its caption text, and the bounds of the caption and the slider in
// design coordinates.
struct KnobPlace
{
    int knob;
    const char* caption;
    Rect label, slider;
};

// Listed in screen order, not knob order. The top row holds knobs 0–2 and 6–8, the bottom row
// knobs 3–5. Each caption sits 16 pixels above its slider, for example y 224 + 16 = 240.
const KnobPlace kKnobPlaces[] = {
    { 0, "RATE",   { 30, 224, 100, 16 },  { 40, 240, 80, 91 } },
    { 1, "DEPTH",  { 130, 224, 100, 16 }, { 140, 240, 80, 91 } },
    { 2, "DRIFT",  { 230, 224, 100, 16 }, { 240, 240, 80, 91 } },
    { 6, "AGE",    { 348, 224, 100, 16 }, { 358, 240, 80, 91 } },
    { 7, "MIX",    { 448, 224, 100, 16 }, { 458, 240, 80, 91 } },
    { 8, "OUTPUT", { 548, 224, 100, 16 }, { 558, 240, 80, 91 } },
    { 3, "LEVEL",  { 30, 365, 157, 16 },  { 68, 381, 80, 91 } },
    { 4, "TONE",   { 187, 365, 157, 16 }, { 225, 381, 80, 91 } },
    { 5, "WEAR",   { 344, 365, 157, 16 }, { 382, 381, 80, 91 } },
};

class EditorLayout : public EditorTest
{
protected:
    // All bounds are in the content's own coordinates, which stay 680 by 500 whatever size is
    // chosen. Only the content's transform scales.
    void expectDesignLayout (const juce::String& when)
    {
        auto& c = content();
        SCOPED_TRACE (when.toStdString());

        EXPECT_EQ (c.getBounds(), Rect (0, 0, 680, 500));
        EXPECT_EQ (Access::sizeBox (c).getBounds(), Rect (16, 13, 180, 28));
        EXPECT_EQ (Access::presetBox (c).getBounds(), Rect (484, 13, 180, 28));
        EXPECT_EQ (Access::updateBadge (c).getBounds(), Rect (206, 15, 268, 24));
        EXPECT_EQ (Access::noiseSwitch (c).getBounds(), Rect (532, 387, 96, 24));
        EXPECT_EQ (Access::contButton (c).getBounds(), Rect (520, 429, 58, 24));
        EXPECT_EQ (Access::trigButton (c).getBounds(), Rect (582, 429, 58, 24));

        for (const auto& place : kKnobPlaces)
        {
            EXPECT_EQ (Access::caption (c, place.knob).getBounds(), place.label) << place.caption;
            EXPECT_EQ (Access::knob (c, place.knob).getBounds(), place.slider) << place.caption;
        }

        // The regions are painted areas, not components, so they are read through Access instead
        // of getBounds.
        const auto regions = Access::regions (c);
        EXPECT_EQ (regions.display, Rect (16, 52, 648, 104));
        EXPECT_EQ (regions.machinePanel, Rect (16, 170, 648, 318));
        EXPECT_EQ (regions.machineTitle, Rect (26, 180, 628, 22));
        EXPECT_EQ (regions.wowPanel, Rect (26, 204, 310, 132));
        EXPECT_EQ (regions.tapePanel, Rect (344, 204, 310, 132));
        EXPECT_EQ (regions.noisePanel, Rect (26, 344, 628, 134));
        EXPECT_EQ (regions.noiseSwitch, Rect (518, 372, 124, 96));
    }
};
} // namespace

TEST_F (EditorLayout, EveryControlAndRegionHasItsDesignPlaceAtEverySize)
{
    expectDesignLayout ("as opened");

    // Item IDs 1 to 4 are the four sizes. Each is checked after pending messages run, so the
    // queued reset of the size box has also happened.
    for (int id = 1; id <= 4; ++id)
    {
        Access::sizeBox (content()).setSelectedId (id, juce::sendNotificationSync);
        dispatchPendingMessages();
        expectDesignLayout ("size item " + juce::String (id));
    }
}

// Expected children: a knob then its caption for each index, followed by the six other controls in
// the order listed. Both order and count are checked.
TEST_F (EditorLayout, CaptionsAndChildrenStandInTableOrder)
{
    auto& c = content();
    std::vector<juce::Component*> expected;

    for (int i = 0; i < kNumKnobs; ++i)
    {
        expected.push_back (&Access::knob (c, i));
        expected.push_back (&Access::caption (c, i));
    }

    for (auto* control : std::initializer_list<juce::Component*> { &Access::noiseSwitch (c), &Access::contButton (c),
                                                                    &Access::trigButton (c), &Access::presetBox (c),
                                                                    &Access::sizeBox (c), &Access::updateBadge (c) })
        expected.push_back (control);

    // This is an ASSERT because the index loop below would otherwise read past the real child
    // count.
    ASSERT_EQ (c.getNumChildComponents(), (int) expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (c.getChildComponent ((int) i), expected[i]) << "child " << i;

    for (const auto& place : kKnobPlaces)
        EXPECT_EQ (Access::caption (c, place.knob).getText(), place.caption);

    // The badge is hidden because the fixture remembers the current version as the latest answer.
    EXPECT_FALSE (Access::updateBadge (c).isVisible());
    // Neither box has a selection when the window opens, so both show their nothing-selected text.
    EXPECT_EQ (shownText (Access::presetBox (c)), "TAPE DECAY");
    EXPECT_EQ (shownText (Access::sizeBox (c)), "SETTINGS");
}
