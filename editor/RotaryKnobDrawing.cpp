/*
 * Draws each rotary knob as a stack of layers: a soft shadow below the face, a dark arc over the
 * full range, then the value arc as a wide magenta halo under a cyan-to-magenta stroke, and
 * finally the face. When the knob image is present, it is scaled to the face and a three-layer
 * glowing pointer is drawn over it. Otherwise a vector face with a grey gradient and a white line
 * pointer is drawn instead.
 */
#include "editor/SynthwaveLookAndFeel.h"

#include "editor/Palette.h"

namespace
{
const juce::Colour kTrackInk { 0xff2a1b3d };
const juce::Colour kPointerCore { 0xff9dfffe };
const juce::Colour kVectorKnobTop { 0xffcdd2dc };
const juce::Colour kVectorKnobBottom { 0xff34373e };

void strokeRounded (juce::Graphics& g, const juce::Path& path, float thickness)
{
    // Curved joins and rounded ends are used for every arc and pointer stroke.
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void SynthwaveLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const auto centre = bounds.getCentre();
    const auto cx = centre.x;
    const auto cy = centre.y;
    // o is half the smaller side: the arcs run at o - 2.5, just outside the face of radius t.
    const auto o = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    const auto arcRadius = o - 2.5f;
    const auto t = o - 5.0f;
    // sliderPos 0 gives the start angle, 1 gives the end angle, and 0.5 gives the midpoint.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Returns the point at the given radius along the current value angle; both pointer styles run
    // outward from near the centre.
    const auto pointAt = [&] (float radius) { return centre.getPointOnCircumference (radius, angle); };

    // A radial shadow centred 0.18 t below the centre that fades out at 1.45 t; the ellipse runs
    // from 1.05 t above the centre to 1.45 t below, so the shadow shows mostly under the face.
    g.setGradientFill (juce::ColourGradient (atAlpha (kBlack, 0.45f), cx, cy + 0.18f * t,
                                             juce::Colours::transparentBlack, cx, cy + 1.45f * t, true));
    g.fillEllipse (cx - 1.25f * t, cy - 1.05f * t, 2.5f * t, 2.5f * t);

    juce::Path track;
    // The track covers the full rotary range; the value arc is drawn over it from the start angle
    // up to the current angle.
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (kTrackInk);
    strokeRounded (g, track, 3.5f);

    juce::Path value;
    value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
    // The wide translucent stroke goes down first as a halo, then the thin gradient stroke is
    // drawn over its middle.
    g.setColour (atAlpha (kNeonMagenta, 0.2f));
    strokeRounded (g, value, 8.0f);
    g.setGradientFill (juce::ColourGradient (kNeonCyan, cx - o, cy, kNeonMagenta, cx + o, cy, false));
    strokeRounded (g, value, 3.0f);

    if (knobImage.isValid())
    {
        // Never rotated: the face is round and the pointer alone shows the value.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Maps the image width onto the face diameter 2t; with t 30 and an image 240 px wide the
        // scale is 0.25, and the translation puts the image's top-left corner at cx - t, cy - t.
        const auto scale = 2.0f * t / (float) knobImage.getWidth();
        g.drawImageTransformed (knobImage, juce::AffineTransform::scale (scale).translated (cx - t, cy - t), false);

        juce::Path pointer;
        // The pointer runs from 0.1 t to 0.56 t and is stroked three times, each narrower and more
        // opaque than the last, ending in a solid core.
        pointer.startNewSubPath (pointAt (0.1f * t));
        pointer.lineTo (pointAt (0.56f * t));
        g.setColour (atAlpha (kNeonCyan, 0.28f));
        strokeRounded (g, pointer, 0.24f * t);
        g.setColour (atAlpha (kNeonCyan, 0.55f));
        strokeRounded (g, pointer, 0.15f * t);
        g.setColour (kPointerCore);
        strokeRounded (g, pointer, 0.075f * t);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (kVectorKnobTop, cx, cy - t, kVectorKnobBottom, cx, cy + t, false));
        g.fillEllipse (cx - t, cy - t, 2.0f * t, 2.0f * t);

        // This pointer runs from 0.3 r to 0.88 r, which is about 0.23 t to 0.69 t from the centre.
        const auto r = 0.78f * t;
        g.setColour (kWhite);
        g.drawLine (juce::Line<float> (pointAt (0.3f * r), pointAt (0.88f * r)), 2.2f);
    }
}
