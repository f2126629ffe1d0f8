/*
 * Tests SynthwaveLookAndFeel in two ways. One reads its colour table directly. The other draws a
 * mode button and the noise switch into small images through the render helper and compares chosen
 * pixels with colours built from over, atAlpha and lerp. Pixel positions come from the geometry in
 * each fixture's heading comment: a sample row's centre divided by the face height gives the
 * expected point on a gradient. Text colour is tested against a coverage mask: the expected label
 * is drawn with the same font and rectangle, then compared with a text-free image of the same
 * control.
 */
#include "editor/Palette.h"
#include "editor/SynthwaveLookAndFeel.h"
#include "tests/editor/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
// The sunken well colour, seen wherever no raised face or glow covers it.
const juce::Colour kWellInk { 0xff14121a };
// The lamp colour when the button is off or disabled.
const juce::Colour kLampOff { 0xff2a2833 };
// LitTextIsCyanBrightened ties this to kNeonCyan brightened by 0.3.
const juce::Colour kLitText { 0xff4be7f3 };

// Labels must be measured in the same face and height the look-and-feel draws, or the coverage
// mask would not line up with the drawn glyphs.
juce::Font boldSans (float height)
{
    return juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold));
}
} // namespace

TEST (LookAndFeelColours, TableReplacesTheBaseColours)
{
    SynthwaveLookAndFeel lookAndFeel;
    const struct { int id; juce::uint32 argb; } cases[] = {
        { juce::Slider::textBoxTextColourId, 0xff16e0f0 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Slider::textBoxHighlightColourId, 0x66ff2bd6 },
        { juce::Label::textColourId, 0xffb9b4c4 },
        { juce::ComboBox::backgroundColourId, 0xff16121f },
        { juce::ComboBox::textColourId, 0xffb9b4c4 },
        { juce::ComboBox::outlineColourId, 0xff3d2a5c },
        { juce::ComboBox::arrowColourId, 0xff847e93 },
        { juce::PopupMenu::backgroundColourId, 0xff1b1922 },
        { juce::PopupMenu::textColourId, 0xffb9b4c4 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4716e0f0 },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::TextButton::buttonColourId, 0xff16121f },
        { juce::TextButton::textColourOffId, 0xffffffff },
        { juce::TextButton::textColourOnId, 0xffffffff },
    };

    // A mismatch prints the colour id in hex, as the ids are listed.
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // A fresh look-and-feel has no knob image until one is assigned, as KnobImageTest does.
    EXPECT_FALSE (lookAndFeel.knobImage.isValid());
}

//==============================================================================
// The "CONT" mode button: 58 x 24, b = (1, 1, 56, 22), lamp centred at (9, 12).
class ModeButton : public ::testing::Test
{
protected:
    SynthwaveLookAndFeel lookAndFeel;
    juce::TextButton button { "CONT" };

    ModeButton() { button.setSize (58, 24); }

    // Red is passed as the button colour, yet the expectations use the look-and-feel's own face
    // gradient. withText false gives a text-free reference for the text tests.
    juce::Image draw (bool highlighted = false, bool down = false, bool withText = true)
    {
        return render (58, 24, [&] (juce::Graphics& g) {
            lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
            if (withText)
                lookAndFeel.drawButtonText (g, button, highlighted, down);
        });
    }

    // Column 17 lies between the lamp's halo and the text: plain face.
    static juce::Colour face (const juce::Image& image) { return image.getPixelAt (17, 12); }
    static juce::Colour lamp (const juce::Image& image) { return image.getPixelAt (9, 12); }
    // Four pixels left of the lamp centre: inside the halo but off the lamp.
    static juce::Colour insideLampHalo (const juce::Image& image) { return image.getPixelAt (4, 12); }
    // Left of b: half covered by b's outline.
    static juce::Colour outsideWell (const juce::Image& image) { return image.getPixelAt (0, 12); }
    // The outline covers half of column 0, so its 55% black is weighted by 0.5 over whatever lies
    // below.
    static juce::Colour withOutline (juce::Colour below) { return over (below, atAlpha (kBlack, 0.55f), 0.5f); }
};

TEST_F (ModeButton, OnAndEnabledLightsLampAndHalo)
{
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = draw();

    EXPECT_TRUE (colourNear (lamp (image), kNeonCyan));
    EXPECT_TRUE (colourNear (insideLampHalo (image), over (face (image), atAlpha (kNeonCyan, 0.35f))));
    // Outside b the on state adds a faint 14% cyan glow, which the outline then darkens.
    EXPECT_TRUE (colourNear (outsideWell (image), withOutline (over (kTestBackground, atAlpha (kNeonCyan, 0.14f)))));
    // The lamp halo spans y 5.24 to 18.76, covering 0.72 of the pixels at its top and bottom
    // (column 17 shows the face of each row).
    EXPECT_TRUE (colourNear (image.getPixelAt (9, 4), image.getPixelAt (17, 4)));
    // A tolerance of 3 absorbs rounding on partly covered edge rows.
    EXPECT_TRUE (colourNear (image.getPixelAt (9, 5), over (image.getPixelAt (17, 5), atAlpha (kNeonCyan, 0.35f), 0.72f), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (9, 18), over (image.getPixelAt (17, 18), atAlpha (kNeonCyan, 0.35f), 0.72f), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (9, 19), image.getPixelAt (17, 19)));
}

TEST_F (ModeButton, OffShowsDarkLampWithoutHalo)
{
    const auto image = draw();

    EXPECT_TRUE (colourNear (lamp (image), kLampOff));
    EXPECT_TRUE (colourNear (insideLampHalo (image), face (image)));
    EXPECT_TRUE (colourNear (outsideWell (image), withOutline (kTestBackground)));
}

// Only the lamp and its halo respond to disabling. A tolerance of 0 requires the face and the
// surround to stay exactly as when enabled.
TEST_F (ModeButton, DisabledWhileOnKeepsFaceAndHaloButDimsLamp)
{
    button.setToggleState (true, juce::dontSendNotification);
    const auto enabled = draw();
    button.setEnabled (false);
    const auto disabled = draw();

    EXPECT_TRUE (colourNear (lamp (disabled), kLampOff));
    EXPECT_TRUE (colourNear (insideLampHalo (disabled), face (disabled)));
    EXPECT_TRUE (colourNear (face (disabled), face (enabled), 0));
    EXPECT_TRUE (colourNear (outsideWell (disabled), outsideWell (enabled), 0));
}

TEST_F (ModeButton, FaceGradientFollowsToggleState)
{
    // Row 12's centre lies at 11.5 / 22 of the way down b.
    constexpr auto p = 11.5f / 22.0f;
    // With b starting at y 1, row 12's centre at 12.5 gives 11.5 of 22; the off and on states use
    // different gradient ends.
    EXPECT_TRUE (colourNear (face (draw()), lerp (juce::Colour (0xff272530), juce::Colour (0xff1a1820), p)));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (face (draw()), lerp (juce::Colour (0xff3d4750), juce::Colour (0xff222a30), p)));
}

TEST_F (ModeButton, TopHighlightOverFaceEdge)
{
    // Row 2: half well, half the face's top (at 1.75 / 22 of the gradient), under a white line.
    const auto faceTop = lerp (juce::Colour (0xff272530), juce::Colour (0xff1a1820), 1.75f / 22.0f);
    // The inner over blends the well and the face top half and half; the outer one adds the 10%
    // white highlight line.
    EXPECT_TRUE (colourNear (draw().getPixelAt (17, 2), over (over (kWellInk, faceTop, 0.5f), atAlpha (kWhite, 0.1f)), 3));
}

// Hover adds 5% white and press 10%; pressed while hovered still gives 10%, so the overlays do not
// stack.
TEST_F (ModeButton, HoverAndPressOverlays)
{
    const auto plain = face (draw());
    EXPECT_TRUE (colourNear (face (draw (true, false)), over (plain, atAlpha (kWhite, 0.05f))));
    EXPECT_TRUE (colourNear (face (draw (false, true)), over (plain, atAlpha (kWhite, 0.1f))));
    EXPECT_TRUE (colourNear (face (draw (true, true)), over (plain, atAlpha (kWhite, 0.1f))));
}

TEST_F (ModeButton, TextColourFollowsStateAndLeavesRoomForLamp)
{
    // The text box starts at x 12, leaving columns 0 to 11 for the lamp; the label is centred in
    // the remaining 46 pixels.
    const auto coverage = textCoverage (58, 24, [] (juce::Graphics& g) {
        g.setFont (boldSans (9.5f));
        g.drawText ("CONT", juce::Rectangle<int> (12, 0, 46, 24), juce::Justification::centred, true);
    });

    const struct { const char* name; bool on; bool enabled; juce::Colour ink; } cases[] = {
        { "off", false, true, atAlpha (kTextLight, 0.75f) },
        { "on", true, true, kLitText },
        { "disabled while on", true, false, atAlpha (kTextDim, 0.3f) },
        { "disabled while off", false, false, atAlpha (kTextDim, 0.3f) },
    };

    for (const auto& c : cases)
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // The same state drawn without text serves as the background behind the expected ink.
        EXPECT_TRUE (showsText (draw(), draw (false, false, false), coverage, c.ink)) << c.name;
    }
}

TEST_F (ModeButton, LitTextIsCyanBrightened)
{
    EXPECT_EQ (kNeonCyan.brighter (0.3f), kLitText);
}

//==============================================================================
// The noise switch: 96 x 24, halves L = (3, 3, 45, 18) and R = (48, 3, 45, 18).
class NoiseSwitch : public ::testing::Test
{
protected:
    SynthwaveLookAndFeel lookAndFeel;
    juce::ToggleButton button { "noise" };

    NoiseSwitch() { button.setSize (96, 24); }

    // Toggle state is set before every render, so each call fully defines what is drawn.
    juce::Image draw (bool on, bool highlighted = false, bool down = false)
    {
        button.setToggleState (on, juce::dontSendNotification);
        return render (96, 24, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, button, highlighted, down); });
    }

    // Points clear of the texts: in L, in R, and between b's edge and L (where the halo shows).
    static juce::Colour left (const juce::Image& image) { return image.getPixelAt (6, 12); }
    static juce::Colour right (const juce::Image& image) { return image.getPixelAt (90, 12); }
    static juce::Colour leftGap (const juce::Image& image) { return image.getPixelAt (2, 12); }
    static juce::Colour middleGap (const juce::Image& image) { return image.getPixelAt (48, 12); }
};

TEST_F (NoiseSwitch, OnRaisesAndHalosLeftHalf)
{
    const auto image = draw (true);
    // Row 12's centre is 9.5 / 18 of the way down the segment.
    EXPECT_TRUE (colourNear (left (image), lerp (juce::Colour (0xff3d4750), juce::Colour (0xff222a30), 9.5f / 18.0f)));
    EXPECT_TRUE (colourNear (right (image), kWellInk));
    // While ON is lit, the gaps beside the left half pick up a 16% cyan halo over the well.
    EXPECT_TRUE (colourNear (leftGap (image), over (kWellInk, atAlpha (kNeonCyan, 0.16f))));
    EXPECT_TRUE (colourNear (middleGap (image), over (kWellInk, atAlpha (kNeonCyan, 0.16f))));
}

TEST_F (NoiseSwitch, OffRaisesRightHalfWithoutHalo)
{
    const auto image = draw (false);
    EXPECT_TRUE (colourNear (right (image), lerp (juce::Colour (0xff2b2933), juce::Colour (0xff1c1a22), 9.5f / 18.0f)));
    EXPECT_TRUE (colourNear (left (image), kWellInk));
    EXPECT_TRUE (colourNear (leftGap (image), kWellInk));
    // When off, column 47, just left of R, stays plain well, showing there is no halo.
    EXPECT_TRUE (colourNear (image.getPixelAt (47, 12), kWellInk));
    // The raised half's top highlight, 1 pixel high on row 3.
    EXPECT_TRUE (colourNear (image.getPixelAt (60, 3), over (lerp (juce::Colour (0xff2b2933), juce::Colour (0xff1c1a22), 0.5f / 18.0f),
                                                     atAlpha (kWhite, 0.1f))));
}

TEST_F (NoiseSwitch, HoverAndPressOverlays)
{
    // The left sample is the raised face when on and the well when off, so the overlays cover the
    // whole switch, not only the raised half.
    for (const auto on : { false, true })
    {
        const auto plain = left (draw (on));
        EXPECT_TRUE (colourNear (left (draw (on, true, false)), over (plain, atAlpha (kWhite, 0.05f)))) << on;
        EXPECT_TRUE (colourNear (left (draw (on, false, true)), over (plain, atAlpha (kWhite, 0.1f)))) << on;
        EXPECT_TRUE (colourNear (left (draw (on, true, true)), over (plain, atAlpha (kWhite, 0.1f)))) << on;
    }
}

TEST_F (NoiseSwitch, LabelsInBothHalvesAtHeight924)
{
    const auto labels = [] (const juce::String& text, juce::Rectangle<float> half) {
        return textCoverage (96, 24, [&] (juce::Graphics& g) {
            g.setFont (boldSans (9.24f));
            g.drawText (text, half, juce::Justification::centred, true);
        });
    };
    // Each label is centred in its own half, matching the L and R rectangles in the fixture
    // heading.
    const auto on = labels ("ON", { 3.0f, 3.0f, 45.0f, 18.0f });
    const auto off = labels ("OFF", { 48.0f, 3.0f, 45.0f, 18.0f });

    // Each half's face changes only from row to row, so its text-free edge gives the background.
    const auto leftText = juce::Range<int> (8, 44);
    const auto rightText = juce::Range<int> (53, 89);

    for (const auto state : { true, false })
    {
        const auto image = draw (state);
        // Whichever half is raised gets the bright label: ON is kLitText when on and 55% dim when
        // off; OFF is full light text when off and 45% dim when on.
        EXPECT_TRUE (showsText (image, withRowsFrom (image, leftText, 6), on,
                                state ? kLitText : atAlpha (kTextDim, 0.55f))) << state;
        EXPECT_TRUE (showsText (image, withRowsFrom (image, rightText, 90), off,
                                state ? atAlpha (kTextDim, 0.45f) : kTextLight)) << state;
    }
}
