#include "editor/Palette.h"
#include "editor/SynthwaveLookAndFeel.h"
#include "tests/editor/HeadlessWindow.h"
#include "tests/editor/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kBoxFace { 0xff15131b };
}

// The size box: 180 x 28.
class ComboBoxLook : public ::testing::Test
{
protected:
    SynthwaveLookAndFeel lookAndFeel;
    juce::ComboBox box { "size" };

    ComboBoxLook() { box.setBounds (0, 0, 180, 28); }
    ~ComboBoxLook() override { box.setLookAndFeel (nullptr); }

    juce::Image draw()
    {
        return render (180, 28, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 180, 28, false, 150, 0, 30, 28, box); });
    }

    // The left edge, where the fill covers half the pixel and the outline all of it.
    static juce::Colour outlineAt (juce::Colour outline) { return over (over (kTestBackground, kBoxFace, 0.5f), outline); }
};

TEST_F (ComboBoxLook, ArrowSpansItsCorners)
{
    const auto image = draw();
    juce::Rectangle<int> arrow;

    for (int y = 4; y < 24; ++y)
        for (int x = 120; x < 178; ++x)
            if (channelDistance (image.getPixelAt (x, y), kBoxFace) > 3)
                arrow = arrow.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : arrow.getUnion ({ x, y, 1, 1 });

    // Corners (163, 12), (171, 12) and the tip (167, 17.5).
    EXPECT_EQ (arrow, juce::Rectangle<int> (163, 12, 8, 6));
    EXPECT_TRUE (colourNear (image.getPixelAt (166, 13), kTextDim));
}

TEST_F (ComboBoxLook, OutlineIsDarkWithoutFocus)
{
    const auto image = draw();
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 14), outlineAt (atAlpha (kBlack, 0.45f)), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (20, 14), kBoxFace));
}

TEST_F (ComboBoxLook, OutlineTurnsCyanWithKeyboardFocus)
{
    HeadlessWindow window (200, 40);
    window.addAndMakeVisible (box);
    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (false));
    EXPECT_TRUE (colourNear (draw().getPixelAt (0, 14), outlineAt (atAlpha (kNeonCyan, 0.55f)), 3));

    window.removeChildComponent (&box);
}

TEST_F (ComboBoxLook, FontIsBoldItalicDefaultFace)
{
    const auto font = lookAndFeel.getComboBoxFont (box);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
    EXPECT_TRUE (font.isBold());
    EXPECT_TRUE (font.isItalic());
    EXPECT_EQ (font.getTypefaceName(), juce::Font (juce::FontOptions()).getTypefaceName());

    // The framework hands it to the box's label, which shows the text for nothing selected.
    box.setLookAndFeel (&lookAndFeel);
    box.setTextWhenNothingSelected ("SETTINGS");
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.5f);
    EXPECT_TRUE (label->getFont().isBold() && label->getFont().isItalic());
    // DejaVu Sans's own bold italic face, not one JUCE slants and thickens itself.
    EXPECT_EQ (label->getFont().getTypefacePtr()->getStyle(), "Bold Oblique");
}
