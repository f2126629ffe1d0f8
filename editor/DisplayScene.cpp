/*
 * Draws the display: drawDisplay lays a shadow and underline outside the glass, clips to its
 * rounded rectangle to paint the scene, glowing title, maker logo, scan lines and gloss, then
 * strokes the border with the clip lifted. drawDisplayScene paints sky, stars, sun glow, rays, sun
 * disc and stripes, ground, grid, horizon line and palms in that order, each covering what came
 * before. Sun and horizonOf derive their geometry from the area alone, so the disc, its rays and
 * the title band agree; hissLevel widens and brightens glow and rays, and animationPhase turns the
 * rays.
 */
#include "editor/TaveluneContent.h"

#include "editor/DisplayInk.h"
#include "editor/Palette.h"

#include <cmath>

namespace
{
const juce::Colour kSkyTop { 0xff180535 };
const juce::Colour kSkyHorizon { 0xff2b0a4e };
const juce::Colour kGroundHorizon { 0xff1a0533 };
const juce::Colour kGroundBottom { 0xff0d0221 };
const juce::Colour kPalmInk { 0xf00a0316 };

// Glass: drop shadow, underline, rounded clip, scan lines, gloss and border.
constexpr float kDisplayCorner = 5.0f;
constexpr float kShadowGrowth = 4.0f;
constexpr float kShadowCorner = 9.0f;
constexpr float kUnderlineDrop = 4.0f;
constexpr float kUnderlineOverhang = 3.0f;
constexpr float kGlassScanLineStep = 2.0f;
constexpr float kBorderThickness = 1.4f;

// Title band below the horizon.
constexpr float kTitleBandHeight = 0.28f;
constexpr float kTitleFontHeight = 0.19f;
constexpr float kTitleTracking = 5.0f;
constexpr float kTitleGlowBase = 0.35f;
constexpr float kTitleGlowPerPulse = 0.35f;

// Scene proportions of the display rectangle.
constexpr float kHorizon = 0.72f;
constexpr float kSunCentreX = 0.5f;
constexpr float kSunCentreY = 0.6f;
constexpr float kSunRadius = 0.085f;
constexpr float kSunGlowRadius = 2.6f;
constexpr float kSunGlowAlphaBase = 0.3f;
constexpr float kSunGlowAlphaPerHiss = 0.3f;

// A fixed field of stars in the upper 80 per cent of the sky.
constexpr int kStarSeed = 42;
constexpr int kNumStars = 30;
constexpr float kStarSkyShare = 0.8f;

// The sun's stripes widen and spread towards its bottom.
constexpr float kFirstStripe = 0.15f;
constexpr float kFirstStripeHeight = 1.6f;
constexpr float kStripeSpacing = 3.6f;
constexpr float kStripeGrowth = 1.35f;

// Perspective grid.
constexpr int kFanLinesEachSide = 9;
constexpr float kFanSpread = 7.0f;
constexpr float kFirstGridGap = 3.0f;
constexpr float kGridGapGrowth = 1.55f;
constexpr float kHorizonLineHalfThickness = 0.6f;
constexpr float kHorizonLineThickness = 1.2f;

// Rays: 18 wedges from inside the sun to far beyond the display, turning slowly with the phase.
constexpr int kNumRays = 18;
constexpr float kRayThreshold = 0.004f;
constexpr float kRayTipRadius = 0.75f;
constexpr float kRayReach = 1.1f;
constexpr float kRayTurnRate = 0.06f;
constexpr float kRayHalfWidthBase = 0.04f;
constexpr float kRayHalfWidthPerHiss = 0.045f;
constexpr float kRayAlphaPerHiss = 0.38f;
constexpr float kRayAlphaCap = 0.85f;
constexpr float kOddRayDimming = 0.55f;

// Palms stand on the ground at both ends, leaning towards the middle.
constexpr float kLeftPalmAt = 0.07f;
constexpr float kRightPalmAt = 0.93f;
constexpr float kPalmFootDrop = 4.0f;
constexpr float kPalmHeight = 0.55f;
constexpr float kPalmLean = 0.3f;

struct Sun
{
    explicit Sun (juce::Rectangle<float> area)
        : centre (area.getX() + kSunCentreX * area.getWidth(), area.getY() + kSunCentreY * area.getHeight()),
          radius (kSunRadius * area.getWidth())
    {
    }

    juce::Point<float> centre;
    float radius;
};

float horizonOf (juce::Rectangle<float> area)
{
    return area.getY() + kHorizon * area.getHeight();
}
} // namespace

void TaveluneContent::drawDisplay (juce::Graphics& g, juce::Rectangle<int> area, float glowPulse) const
{
    const auto r = area.toFloat();

    // Shadow and underline lie outside the glass, so they come before its clip.
    g.setColour (atAlpha (kBlack, 0.45f));
    // Grown by 4 with a corner of 9, the glass's 5 plus 4, so the shadow's corners stay 4 from the
    // glass's.
    g.fillRoundedRectangle (r.expanded (kShadowGrowth), kShadowCorner);

    g.setColour (atAlpha (kWhite, 0.06f));
    g.drawLine (r.getX() - kUnderlineOverhang, r.getBottom() + kUnderlineDrop,
                r.getRight() + kUnderlineOverhang, r.getBottom() + kUnderlineDrop, 1.0f);

    {
        const juce::Graphics::ScopedSaveState glassClip (g);
        juce::Path glass;
        glass.addRoundedRectangle (r, kDisplayCorner);
        g.reduceClipRegion (glass);

        drawDisplayScene (g, r);

        // For a 104-high display the horizon lies 74.88 down and the band is 29.12 high, so with
        // 0.72 + 0.28 it ends at the glass's bottom; the title's font is 19.76 high.
        const juce::Rectangle<float> titleBand { r.getX(), horizonOf (r), r.getWidth(),
                                                 juce::jmax (0.0f, kTitleBandHeight * r.getHeight()) };
        drawGlowTitle (g, titleBand, "TAVELUNE", kTitleFontHeight * r.getHeight(), kDisplayInk, kTitleTracking,
                       kTitleGlowBase + kTitleGlowPerPulse * glowPulse);
        drawMakerLogo (g, r);

        g.setColour (atAlpha (kBlack, 0.16f));

        for (auto v = r.getY(); v < r.getBottom(); v += kGlassScanLineStep)
            g.fillRect (juce::Rectangle<float> (r.getX(), v, r.getWidth(), 1.0f));

        // The gloss fades from faint white at the top-left corner to clear at 60% across and 90%
        // down.
        g.setGradientFill (juce::ColourGradient (atAlpha (kWhite, 0.07f), r.getX(), r.getY(),
                                                 juce::Colours::transparentWhite,
                                                 r.getX() + 0.6f * r.getWidth(), r.getY() + 0.9f * r.getHeight(), false));
        g.fillRoundedRectangle (r, kDisplayCorner);
    }

    // Drawn after the saved state is restored, so the clip does not cut off the outer half of the
    // stroke.
    g.setColour (atAlpha (kBlack, 0.8f));
    g.drawRoundedRectangle (r, kDisplayCorner, kBorderThickness);
}

void TaveluneContent::drawDisplayScene (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto bottom = area.getBottom();
    const auto horizon = horizonOf (area);
    const Sun sun (area);
    const auto cx = sun.centre.x;
    const auto cy = sun.centre.y;
    const auto r = sun.radius;

    g.setGradientFill (juce::ColourGradient::vertical (kSkyTop, y, kSkyHorizon, horizon));
    g.fillRect (area);

    // The same field on every paint.
    juce::Random random (kStarSeed);

    for (int i = 0; i < kNumStars; ++i)
    {
        const auto r1 = random.nextFloat();
        const auto r2 = random.nextFloat();
        const auto r3 = random.nextFloat();
        const auto r4 = random.nextFloat();
        // Four draws per star in a fixed order: x across the width, y within the upper 80 per cent
        // of the sky, a size of 0.5 to 1.5 and an alpha of 0.1 to 0.4.
        const auto size = r3 + 0.5f;
        g.setColour (kWhite.withAlpha (r4 * 0.3f + 0.1f));
        g.fillEllipse (x + r1 * w, y + (horizon - y) * r2 * kStarSkyShare, size, size);
    }

    const auto glowRadius = kSunGlowRadius * r;
    // A glow 2.6 sun radii wide, pink at the centre with alpha 0.3 plus 0.3 per unit of hissLevel,
    // clear at its rim.
    g.setGradientFill (juce::ColourGradient (kSunPink.withAlpha (kSunGlowAlphaBase + kSunGlowAlphaPerHiss * hissLevel), cx, cy,
                                             kSunPink.withAlpha (0.0f), cx, cy - glowRadius, true));
    g.fillEllipse (cx - glowRadius, cy - glowRadius, 2.0f * glowRadius, 2.0f * glowRadius);

    // Rays come before the disc, which covers their tips at three quarters of its radius.
    drawSunRays (g, area, 1.0f);

    g.setGradientFill (juce::ColourGradient (kSunYellow, cx, cy - r, kSunPink, cx, cy + 0.3f * r, false));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // Across the whole bounding square of the sun; the ground hides what falls below the horizon.
    g.setColour (kSkyTop);
    auto stripeHeight = kFirstStripeHeight;

    // In sky colour from 0.15 radii below the centre: the first stripe is 1.6 high, the next
    // starts 5.76 lower and is 2.16 high, the next 7.78 lower and 2.92 high, until one would start
    // below the disc.
    for (auto t = cy + kFirstStripe * r; t < cy + r;)
    {
        g.fillRect (juce::Rectangle<float> (cx - r, t, 2.0f * r, stripeHeight));
        t += kStripeSpacing * stripeHeight;
        stripeHeight *= kStripeGrowth;
    }

    g.setGradientFill (juce::ColourGradient::vertical (kGroundHorizon, horizon, kGroundBottom, bottom));
    g.fillRect (juce::Rectangle<float> (x, horizon, w, bottom - horizon));

    g.setColour (atAlpha (kNeonMagenta, 0.22f));

    for (int k = -kFanLinesEachSide; k <= kFanLinesEachSide; ++k)
        g.drawLine (cx, horizon, cx + (w / kFanSpread) * (float) k, bottom);

    auto gap = kFirstGridGap;

    // Each gap is 1.55 times the last, so the lines crowd towards the horizon: in a 104-high
    // display they lie 3, 7.65, 14.86 and 26.03 below it, and the next, at 43.3, falls past the
    // bottom.
    for (auto v = horizon + kFirstGridGap; v < bottom;)
    {
        g.drawLine (x, v, x + w, v);
        gap *= kGridGapGrowth;
        v += gap;
    }

    g.setColour (atAlpha (kNeonMagenta, 0.55f));
    g.fillRect (juce::Rectangle<float> (x, horizon - kHorizonLineHalfThickness, w, kHorizonLineThickness));

    const auto palmHeight = kPalmHeight * area.getHeight();
    drawPalmTree (g, { x + kLeftPalmAt * w, horizon + kPalmFootDrop }, palmHeight, kPalmLean);
    drawPalmTree (g, { x + kRightPalmAt * w, horizon + kPalmFootDrop }, palmHeight, -kPalmLean);
}

void TaveluneContent::drawSunRays (juce::Graphics& g, juce::Rectangle<float> area, float intensity) const
{
    // The same value as the animation's settle threshold; once settled, hissLevel is set to 0 and
    // no rays are drawn.
    if (hissLevel <= kRayThreshold)
        return;

    const Sun sun (area);
    const auto cx = sun.centre.x;
    const auto cy = sun.centre.y;
    const auto tipRadius = sun.radius * kRayTipRadius;
    const auto reach = kRayReach * area.getWidth();
    const auto turn = animationPhase * kRayTurnRate;
    const auto halfWidth = hissLevel * kRayHalfWidthPerHiss + kRayHalfWidthBase;
    // The alpha grows with hissLevel up to 0.85 before the intensity scales it; the half width is
    // an angle in radians.
    const auto alpha = juce::jmin (hissLevel * kRayAlphaPerHiss, kRayAlphaCap) * intensity;

    for (int i = 0; i < kNumRays; ++i)
    {
        const auto a = (float) i * juce::MathConstants<float>::twoPi / (float) kNumRays + turn;

        juce::Path ray;
        ray.startNewSubPath (cx + std::cos (a) * tipRadius, cy + std::sin (a) * tipRadius);
        ray.lineTo (cx + std::cos (a - halfWidth) * reach, cy + std::sin (a - halfWidth) * reach);
        ray.lineTo (cx + std::cos (a + halfWidth) * reach, cy + std::sin (a + halfWidth) * reach);
        ray.closeSubPath();

        // Every third ray pink; every other ray dimmer.
        const auto colour = i % 3 == 0 ? kSunPink : kSunYellow;
        // Ray 0 is pink at full alpha, ray 1 yellow and dimmed to 0.55, ray 2 yellow at full, ray
        // 3 pink and dimmed.
        g.setColour (colour.withAlpha (alpha * (i % 2 == 0 ? 1.0f : kOddRayDimming)));
        g.fillPath (ray);
    }
}

void TaveluneContent::drawPalmTree (juce::Graphics& g, juce::Point<float> base, float height, float lean) const
{
    const auto bx = base.x;
    const auto by = base.y;
    const auto s = height;

    g.setColour (kPalmInk);

    // The crown sits 0.35 × lean × height beside the foot: 0.105 heights to the right for the left
    // palm's lean of 0.3, as far to the left for the right palm.
    const auto tx = bx + s * lean * 0.35f;
    const auto ty = by - s;

    // The trunk narrows towards the crown and bends towards the lean.
    juce::Path trunk;
    trunk.startNewSubPath (bx - 0.038f * s, by);
    trunk.quadraticTo (bx + s * lean * 0.12f, by - 0.6f * s, tx - 0.013f * s, ty);
    trunk.lineTo (tx + 0.013f * s, ty);
    trunk.quadraticTo (bx + s * lean * 0.12f + 0.044f * s, by - 0.6f * s, bx + 0.038f * s, by);
    trunk.closeSubPath();
    g.fillPath (trunk);

    // Nine drooping fronds fanned over the top, left to right.
    const auto frondLength = 0.52f * s;

    for (int i = 0; i < 9; ++i)
    {
        // Degrees to radians: from −172° in steps of 19.5° to −16°, which with y growing downwards
        // sweeps over the top from left to right.
        const auto a = (19.5f * (float) i - 172.0f) * 0.017453292f;
        const juce::Point<float> control { tx + std::cos (a) * frondLength * 0.55f,
                                           ty + std::sin (a) * frondLength * 0.55f - 0.24f * frondLength };
        // The tip hangs 0.32 frond lengths below its point on the circle while the control point
        // is raised 0.24; the return curve passes 0.15 lower and ends 3 below the crown, which
        // gives each frond its thickness.
        const juce::Point<float> tip { tx + std::cos (a) * frondLength, ty + std::sin (a) * frondLength + 0.32f * frondLength };

        juce::Path frond;
        frond.startNewSubPath (tx, ty);
        frond.quadraticTo (control, tip);
        frond.quadraticTo (control.x, control.y + 0.15f * frondLength, tx, ty + 3.0f);
        frond.closeSubPath();
        g.fillPath (frond);
    }

    g.fillEllipse (tx - 0.045f * s, ty - 0.02f * s, 0.05f * s, 0.05f * s);
    g.fillEllipse (tx + 0.005f * s, ty + 0.5f, 0.05f * s, 0.05f * s);
}
