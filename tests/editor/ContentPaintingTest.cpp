// The content's own painting: background, machine frame, panels and letter-spaced captions, read
// back from whole-content renders.
#include "PaintingFixture.h"


TEST_F (PaintingTest, EqualMembersGiveEqualPictures)
{
    const Animation animation { 0.15f, 12.3f, 0.6f };
    const auto first = renderContent (animation);
    const auto other = renderContent ({ 1.0f, 3.0f, 0.05f });
    const auto again = renderContent (animation);

    EXPECT_TRUE (sameImages (first, again));
    EXPECT_FALSE (sameImages (first, other));

    // A second window, made later, paints the same picture too.
    TaveluneAudioProcessor secondProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (secondProcessor.createEditorIfNeeded());
    auto& secondContent = dynamic_cast<TaveluneContent&> (*secondEditor->getChildComponent (0));
    Access::setAnimation (secondContent, animation.hissLevel, animation.animationPhase, animation.lampLevel);
    EXPECT_TRUE (sameImages (first, secondContent.createComponentSnapshot (secondContent.getLocalBounds(), true, 1.0f)));

    secondProcessor.editorBeingDeleted (secondEditor.get());
}

// One full-width, one-pixel fill per background row, alternately white and black, at alpha bytes
// between 3 and 7 that repeat on every paint.
TEST_F (PaintingTest, ScanLineRowsCarryTheirAlphaBytes)
{
    const auto rows = recordDrawing()->find (DrawingRecorder::Kind::rectangle, [] (const auto& fill)
    {
        return fill.area.getX() == 0.0f && fill.area.getWidth() == 680.0f && fill.area.getHeight() == 1.0f;
    });

    ASSERT_EQ (rows.size(), 500u);

    for (int y = 0; y < 500; ++y)
    {
        const auto& row = rows[(size_t) y];
        EXPECT_EQ (row.area.getY(), (float) y);
        EXPECT_EQ (row.colour.withAlpha (1.0f), y % 2 == 0 ? kWhite : kBlack) << "row " << y;
        EXPECT_TRUE (row.colour.getAlpha() >= 3 && row.colour.getAlpha() <= 7) << "row " << y;
    }

    // Rows 222 and 319 come to 5.4975 and 6.5019 times one byte: rounded, not snapped to a half.
    const std::pair<int, int> knownRows[] = { { 0, 3 }, { 1, 3 }, { 2, 6 }, { 3, 5 }, { 4, 4 }, { 5, 3 },
                                              { 6, 5 }, { 7, 5 }, { 222, 5 }, { 319, 7 } };

    for (const auto& [row, alpha] : knownRows)
        EXPECT_EQ (rows[(size_t) row].colour.getAlpha(), alpha) << "row " << row;
}

// Each letter-spaced text is centred on its area: the ink of its first and last letters sits where
// letters set one by one, `tracking` apart, centred on the area's whole-pixel centre, put it. The
// brightest pixel is the text's own colour: nothing translucent is laid over it.
TEST_F (PaintingTest, SpacedTextsAreCentredOnTheirAreas)
{
    const auto picture = renderContent ({ 0.0f, 0.0f, 0.0f });
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    const auto mono = juce::Font::getDefaultMonospacedFontName();

    struct Case
    {
        const char* text;
        juce::String face;
        float fontHeight, tracking, centreX;
        juce::Rectangle<int> region;
        juce::Colour colour;
        int colourTolerance;
    };

    const Case cases[] = {
        { "TAPE MACHINE", sans, 12.0f, 3.4f, 340.0f, { 26, 183, 628, 18 }, kTextLight, 3 },
        { "WOW", sans, 10.5f, 2.2f, 181.0f, { 32, 205, 298, 16 }, kTextLight, 3 },
        { "TAPE", sans, 10.5f, 2.2f, 499.0f, { 350, 205, 298, 16 }, kTextLight, 3 },
        { "NOISE", sans, 10.5f, 2.2f, 340.0f, { 32, 345, 616, 16 }, kTextLight, 3 },
        { "NOISE", sans, 9.0f, 2.0f, 580.0f, { 518, 373, 124, 14 }, kTextDim, 3 },
        { "MODE", sans, 9.0f, 2.0f, 580.0f, { 518, 414, 124, 14 }, kTextDim, 3 },
        { "TAVELUNE", mono, 19.76f, 5.0f, 340.0f, { 16, 129, 648, 28 }, juce::Colour (0xffbdfcff), 4 },
    };

    for (const auto& c : cases)
    {
        // Closer to the text's colour than to the dark ground under it.
        const auto isInk = [&] (juce::Colour p) { return p.getGreen() > c.colour.getGreen() * 0.6f; };
        const auto ink = inkColumns (picture, c.region, isInk);
        const auto expected = spacedInkEdges (juce::Font (juce::FontOptions (c.face, c.fontHeight, juce::Font::bold)),
                                              c.text, c.tracking, c.centreX);

        EXPECT_NEAR ((float) ink.getStart(), expected.getStart(), 1.0f) << c.text;
        EXPECT_NEAR ((float) ink.getEnd(), expected.getEnd(), 1.0f) << c.text;

        juce::Colour brightest;
        for (int y = c.region.getY(); y < c.region.getBottom(); ++y)
            for (int x = c.region.getX(); x < c.region.getRight(); ++x)
                if (picture.getPixelAt (x, y).getGreen() > brightest.getGreen())
                    brightest = picture.getPixelAt (x, y);

        EXPECT_TRUE (colourNear (brightest, c.colour, c.colourTolerance)) << c.text;
    }
}

// Drawn after the display, whose clip must be gone by then: the cyan line along the frame's top.
TEST_F (PaintingTest, MachineFrameCarriesItsAccentLine)
{
    const auto picture = renderContent();

    for (const int x : { 30, 340, 650 })
    {
        for (const int y : { 171, 172 })
        {
            const auto p = picture.getPixelAt (x, y);
            EXPECT_GT (p.getGreen() - p.getRed(), 30) << x << ", " << y;
            EXPECT_GT (p.getBlue() - p.getRed(), 30) << x << ", " << y;
        }

        const auto below = picture.getPixelAt (x, 176);
        EXPECT_LT (below.getGreen() - below.getRed(), 8) << x;
    }
}
