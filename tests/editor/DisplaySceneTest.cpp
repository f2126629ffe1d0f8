// The display strip's sunset scene, read back from whole-content renders at the fixed layout.
#include "PaintingFixture.h"

#include <cmath>
#include <map>
#include <optional>

namespace
{
using Kind = DrawingRecorder::Kind;

const juce::Colour kSkyTop { 0xff180535 };

bool near (float actual, float expected, float tolerance = 0.001f)
{
    return std::abs (actual - expected) <= tolerance;
}

juce::Point<int> pixelAt (juce::Point<float> p)
{
    return { (int) std::floor (p.x), (int) std::floor (p.y) };
}

// The point `distance` pixels from the sun's centre in the direction `degrees` (0 right, 90 down).
juce::Point<float> fromSun (float degrees, float distance)
{
    const auto a = juce::degreesToRadians (degrees);
    return kSunCentre + juce::Point<float> (std::cos (a), std::sin (a)) * distance;
}

// Beyond the sun's glow (radius 143.2).
constexpr float kBeyondGlow = 145.0f;

// The rays turned by -1 degree: rays 0 and 9 then climb or sink slowly across rows of the sky.
constexpr float kRayTurnDegrees = -1.0f;
const float kPhaseForRayTurn = juce::degreesToRadians (kRayTurnDegrees) / 0.06f;

// The first pixel at least `distance` from the sun's centre in the direction `degrees` that lies in
// the sky on a row the display's own scan lines leave alone.
std::optional<juce::Point<int>> skyPixelTowards (float degrees, float distance)
{
    for (auto d = distance; d < 400.0f; d += 0.5f)
    {
        const auto p = pixelAt (fromSun (degrees, d));

        if (! kDisplay.reduced (6).contains (p))
            return {};

        if (p.y < 126 && ! isGlassScanLineRow (p.y))
            return p;
    }

    return {};
}
} // namespace

// Rays 0 and 9 are pink, 10 and 17 yellow; the even ones at the full ray alpha, the odd ones at
// 0.55 of it. Each probe on a ray's centre line shows the ray's colour at its alpha laid over the
// picture without rays; the probe beside ray 0 is inside the wider rays of a louder noise only.
TEST_F (PaintingTest, RaysFollowTheNoiseLevel)
{
    struct Probe
    {
        const char* name;
        float degrees, distance;
        juce::Colour colour;
        int alphaAtDefault, alphaAtFull;
    };

    const Probe probes[] = {
        { "ray 0", 0.0f, 170.0f, kSunPink, 15, 97 },
        { "ray 9", 180.0f, 170.0f, kSunPink, 8, 53 },
        { "ray 10", 200.0f, kBeyondGlow, kSunYellow, 15, 97 },
        { "ray 17", 340.0f, kBeyondGlow, kSunYellow, 8, 53 },
        { "0.06 rad beside ray 0", juce::radiansToDegrees (0.06f), 170.0f, kSunPink, 0, 97 },
    };

    const auto withoutRays = renderContent ({ 0.004f, kPhaseForRayTurn });
    const auto atDefault = renderContent ({ 0.15f, kPhaseForRayTurn });
    const auto atFull = renderContent ({ 1.0f, kPhaseForRayTurn });

    for (const auto& probe : probes)
    {
        const auto found = skyPixelTowards (probe.degrees + kRayTurnDegrees, probe.distance);
        ASSERT_TRUE (found.has_value()) << probe.name;
        const auto at = *found;

        const auto below = withoutRays.getPixelAt (at.x, at.y);
        EXPECT_TRUE (colourNear (atDefault.getPixelAt (at.x, at.y),
                                 over (below, probe.colour.withAlpha ((juce::uint8) probe.alphaAtDefault))))
            << probe.name << " at " << at.toString() << ", noise level 0.15";
        // The glass's gloss, laid over the rays, pales the brighter rays by a few levels.
        EXPECT_TRUE (colourNear (atFull.getPixelAt (at.x, at.y),
                                 over (below, probe.colour.withAlpha ((juce::uint8) probe.alphaAtFull)), 5))
            << probe.name << " at " << at.toString() << ", noise level 1";
    }
}

// Rays only above a noise level of 0.004, though faint ones have an alpha of 0: 18 wedges, every
// third one pink.
TEST_F (PaintingTest, NoRaysAtOrBelowTheThreshold)
{
    const std::pair<float, size_t> cases[] = { { 0.0f, 0 }, { 0.004f, 0 }, { 0.0041f, 18 }, { 0.15f, 18 }, { 1.0f, 18 } };

    for (const auto& [hissLevel, expected] : cases)
    {
        const auto rays = recordDrawing ({ hissLevel })->find (Kind::path, [] (const auto& shape)
        {
            const auto colour = shape.colour.withAlpha (1.0f);
            return colour == kSunPink || colour == kSunYellow;
        });

        ASSERT_EQ (rays.size(), expected) << "noise level " << hissLevel;

        for (size_t i = 0; i < rays.size(); ++i)
            EXPECT_EQ (rays[i].colour.withAlpha (1.0f), i % 3 == 0 ? kSunPink : kSunYellow) << "ray " << i;
    }
}

// The rays reach far beyond the strip; its rounded clip keeps them in, and nothing outside the
// strip changes with the noise level.
TEST_F (PaintingTest, RaysStayInsideTheGlass)
{
    const auto silent = renderContent();
    const auto loud = renderContent ({ 1.0f });

    EXPECT_TRUE (sameImages (silent, loud, [] (int x, int y) { return ! kDisplay.contains (x, y); }));
    EXPECT_FALSE (sameImages (silent, loud));

    // Inside the rounded corner, outside the glass.
    EXPECT_EQ (silent.getPixelAt (16, 52), loud.getPixelAt (16, 52));
}

// 30 stars from a fixed seed: the first two at (18.438, 94.031), 1.421 across, alpha 66, and at
// (283.048, 84.921), 0.737 across, alpha 81; all in the upper 80 per cent of the sky, from y 52 to
// 111.904.
TEST_F (PaintingTest, StarsStandAtTheirPlaces)
{
    const auto stars = recordDrawing()->find (Kind::ellipse, [] (const auto& shape)
    {
        return shape.colour.withAlpha (1.0f) == kWhite && kDisplay.toFloat().contains (shape.area.getTopLeft());
    });

    ASSERT_EQ (stars.size(), 30u);

    struct Star { float left, top, size; int alpha; };
    const Star firstTwo[] = { { 18.438f, 94.031f, 1.421f, 66 }, { 283.048f, 84.921f, 0.737f, 81 } };

    for (size_t i = 0; i < std::size (firstTwo); ++i)
    {
        const auto& expected = firstTwo[i];
        const auto area = stars[i].area;
        EXPECT_TRUE (near (area.getX(), expected.left) && near (area.getY(), expected.top)
                     && near (area.getWidth(), expected.size) && near (area.getHeight(), expected.size))
            << "star " << i << " at " << area.toString();
        EXPECT_EQ (stars[i].colour.getAlpha(), expected.alpha) << "star " << i;
    }

    for (const auto& star : stars)
    {
        EXPECT_TRUE (star.area.getY() >= 52.0f && star.area.getY() <= 111.904f) << star.area.toString();
        EXPECT_TRUE (star.area.getWidth() >= 0.5f && star.area.getWidth() <= 1.5f) << star.area.toString();
        EXPECT_TRUE (star.colour.getAlpha() >= 26 && star.colour.getAlpha() <= 102) << star.area.toString();
    }

    // And they show: the pixel under the first is lighter than the sky beside it.
    const auto picture = renderContent();
    EXPECT_GE (picture.getPixelAt (19, 94).getRed() - picture.getPixelAt (24, 94).getRed(), 15);
}

// Five stripes across the sun's whole bounding square (x 284.92, 110.16 wide), tops 122.662,
// 128.422, 136.198, 146.696 and 160.867, heights 1.6, 2.16, 2.916, 3.937 and 5.314. Only the
// first shows above the horizon.
TEST_F (PaintingTest, SunStripesWidenTowardsTheBottom)
{
    const auto stripes = recordDrawing()->find (Kind::rectangle, [] (const auto& shape)
    {
        return shape.colour == kSkyTop && shape.area.getWidth() < 200.0f;
    });

    const std::pair<float, float> expected[] = { { 122.662f, 1.6f }, { 128.422f, 2.16f }, { 136.198f, 2.916f },
                                                 { 146.696f, 3.937f }, { 160.867f, 5.314f } };
    ASSERT_EQ (stripes.size(), std::size (expected));

    for (size_t i = 0; i < stripes.size(); ++i)
    {
        const auto area = stripes[i].area;
        EXPECT_TRUE (near (area.getX(), 284.92f) && near (area.getWidth(), 110.16f)
                     && near (area.getY(), expected[i].first) && near (area.getHeight(), expected[i].second))
            << "stripe " << i << " at " << area.toString();
    }

    const auto picture = renderContent();

    for (const int x : { 285, 340, 394 })
        EXPECT_TRUE (colourNear (picture.getPixelAt (x, 123), kSkyTop, 4)) << x;

    for (const int y : { 121, 125 })
        EXPECT_GT (picture.getPixelAt (340, y).getRed(), 200) << "the sun at row " << y;

    EXPECT_GT (picture.getPixelAt (283, 123).getRed(), kSkyTop.getRed() + 20) << "the glow beside the sun's square";
}

// In magenta at alpha 56: 19 fan lines from the horizon at the sun's centre, 92.571 apart at the
// bottom edge, and four horizontal lines at y 129.88, 134.53, 141.738 and 152.909.
TEST_F (PaintingTest, GridLinesSpreadTowardsTheBottom)
{
    const auto lines = recordDrawing()->find (Kind::line, [] (const auto& shape)
    {
        return shape.colour == kNeonMagenta.withAlpha ((juce::uint8) 56);
    });

    std::vector<float> fanEnds, rows;

    for (const auto& shape : lines)
    {
        const auto& line = shape.line;

        if (line.isHorizontal())
        {
            EXPECT_TRUE (near (line.getStartX(), 16.0f) && near (line.getEndX(), 664.0f)) << line.getStartY();
            rows.push_back (line.getStartY());
        }
        else
        {
            EXPECT_TRUE (near (line.getStartX(), 340.0f) && near (line.getStartY(), 126.88f) && near (line.getEndY(), 156.0f));
            fanEnds.push_back (line.getEndX());
        }
    }

    ASSERT_EQ (fanEnds.size(), 19u);
    for (size_t i = 0; i < fanEnds.size(); ++i)
        EXPECT_NEAR (fanEnds[i], 340.0f + 92.571f * ((float) i - 9.0f), 0.01f) << "fan line " << i;

    const float expectedRows[] = { 129.88f, 134.53f, 141.738f, 152.909f };
    ASSERT_EQ (rows.size(), std::size (expectedRows));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR (rows[i], expectedRows[i], 0.001f) << "grid line " << i;
}

// Feet at (61.36, 130.88) and (618.64, 130.88), crowns at (67.366, 73.68) and (612.634, 73.68):
// the crowns are dark, and half-way up each trunk stands between its foot and its crown.
TEST_F (PaintingTest, PalmsLeanTowardsTheMiddle)
{
    const auto picture = renderContent();

    // The palms' near-black against the purple sky.
    const auto isPalm = [&] (int x, int y) { return picture.getPixelAt (x, y).getBlue() < 45; };

    EXPECT_TRUE (isPalm (67, 73));
    EXPECT_TRUE (isPalm (612, 73));

    // The columns of the trunk in row 100, which lie between the foot's and the crown's columns.
    const auto trunkAt = [&] (juce::Range<int> columns)
    {
        std::vector<int> trunk;
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
            if (isPalm (x, 100))
                trunk.push_back (x);

        return trunk.empty() ? juce::Range<int>() : juce::Range<int> (trunk.front(), trunk.back() + 1);
    };

    const auto left = trunkAt ({ 20, 200 });
    EXPECT_TRUE (left.getStart() >= 62 && left.getEnd() <= 68 && ! left.isEmpty()) << left.getStart() << " to " << left.getEnd();

    const auto right = trunkAt ({ 480, 660 });
    EXPECT_TRUE (right.getStart() >= 612 && right.getEnd() <= 619 && ! right.isEmpty()) << right.getStart() << " to " << right.getEnd();
}
