/*
 * Provides the window's look-and-feel: stock colours for sliders, labels, combo boxes, popup menus
 * and text buttons, plus custom painting for buttons, toggle switches and combo boxes. A mode
 * button is a raised face inside a sunken well, with a status lamp on its left and its caption
 * centred in the space to the right of that lamp. The toggle switch is a well split into two
 * halves, and the raised half moves between ON and OFF with the state. Both controls share one
 * translucent overlay for hover and press.
 */
#include "editor/SynthwaveLookAndFeel.h"

#include "editor/BoldItalicFont.h"
#include "editor/Palette.h"

namespace
{
// The sunken well behind the mode buttons and the noise switch.
const juce::Colour kWellInk { 0xff14121a };
// A raised face that is switched on, and one that is off.
const juce::Colour kFaceOnTop { 0xff3d4750 };
const juce::Colour kFaceOnBottom { 0xff222a30 };
const juce::Colour kLampOff { 0xff2a2833 };

constexpr float kWellCorner = 3.5f;
constexpr float kFaceCorner = 2.5f;
// Leaves room on a mode button's left for its status lamp.
constexpr int kLampMargin = 12;
// The lamp is centred 9 px from the left edge; at 5.2 px across it spans 6.4 to 11.6, inside the
// 12 px caption margin.
constexpr float kLampCentreX = 9.0f;
constexpr float kLampDiameter = 5.2f;
// The halo is 2.6 times the lamp's diameter (5.2 x 2.6).
constexpr float kLampHaloDiameter = 13.52f;

juce::Font boldSans (float height)
{
    return juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold));
}

// Bright cyan of an "on" caption.
juce::Colour litText()
{
    return kNeonCyan.brighter (0.3f);
}

// A press shows whether or not the mouse is also over the control; hovering alone shows less.
void fillHoverAndPress (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted, bool down)
{
    // When the control is neither hovered nor pressed, nothing is drawn.
    if (! (highlighted || down))
        return;

    // A press uses white at 0.1 and a hover alone uses white at 0.05.
    g.setColour (atAlpha (kWhite, down ? 0.1f : 0.05f));
    g.fillRoundedRectangle (area, kWellCorner);
}

void fillEllipseAround (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    // Fills a circle of the given diameter, using a square of that size centred on the point.
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}
} // namespace

SynthwaveLookAndFeel::SynthwaveLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, kNeonCyan);
    // The text box has a transparent outline and background, so only its cyan text shows over the
    // knob painting.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxHighlightColourId, atAlpha (kNeonMagenta, 0.4f));
    setColour (juce::Label::textColourId, kTextLight);
    setColour (juce::ComboBox::backgroundColourId, kPanelInk);
    setColour (juce::ComboBox::textColourId, kTextLight);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3d2a5c));
    setColour (juce::ComboBox::arrowColourId, kTextDim);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1b1922));
    setColour (juce::PopupMenu::textColourId, kTextLight);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, atAlpha (kNeonCyan, 0.28f));
    setColour (juce::PopupMenu::highlightedTextColourId, kWhite);
    setColour (juce::TextButton::buttonColourId, kPanelInk);
    setColour (juce::TextButton::textColourOffId, kWhite);
    setColour (juce::TextButton::textColourOnId, kWhite);
}

SynthwaveLookAndFeel::~SynthwaveLookAndFeel() = default;

// The colour argument is ignored; the look depends only on the toggle state and the hover and
// press flags.
void SynthwaveLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The well is inset 1 px from the bounds, and the face is inset a further 1.5 px inside the
    // well.
    const auto b = button.getLocalBounds().toFloat().reduced (1.0f);
    const auto on = button.getToggleState();
    // The top highlight line spans the full component width, not the inset well.
    const auto width = (float) button.getWidth();

    g.setColour (kWellInk);
    g.fillRoundedRectangle (b, kWellCorner);

    // A switched-on button gets a faint cyan glow reaching 1.5 px beyond the well.
    if (on)
    {
        g.setColour (atAlpha (kNeonCyan, 0.14f));
        g.fillRoundedRectangle (b.expanded (1.5f), 4.5f);
    }

    g.setGradientFill (on ? juce::ColourGradient::vertical (kFaceOnTop, kFaceOnBottom, b)
                          : juce::ColourGradient::vertical (juce::Colour (0xff272530), juce::Colour (0xff1a1820), b));
    g.fillRoundedRectangle (b.reduced (1.5f), kFaceCorner);

    g.setColour (atAlpha (kWhite, 0.1f));
    g.drawLine (4.0f, 2.5f, width - 4.0f, 2.5f, 1.0f);

    g.setColour (atAlpha (kBlack, 0.55f));
    g.drawRoundedRectangle (b, kWellCorner, 1.0f);

    // The overlay is drawn after the face but before the lamp, so the lamp itself is never shaded.
    fillHoverAndPress (g, b, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const juce::Point<float> lampCentre { kLampCentreX, b.getCentreY() };

    // The lamp lights only when the button is both on and enabled; a disabled button shows the
    // dark lamp even while toggled.
    if (on && button.isEnabled())
    {
        g.setColour (atAlpha (kNeonCyan, 0.35f));
        fillEllipseAround (g, lampCentre, kLampHaloDiameter);
        g.setColour (kNeonCyan);
    }
    else
    {
        g.setColour (kLampOff);
    }

    // The same call draws either the cyan lamp over its halo or the dark lamp, depending on the
    // colour set above.
    fillEllipseAround (g, lampCentre, kLampDiameter);
}

void SynthwaveLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (boldSans (9.5f));

    // Disabled takes priority, so a disabled button is dimmed whatever its toggle state.
    if (! button.isEnabled())
        g.setColour (atAlpha (kTextDim, 0.3f));
    else if (button.getToggleState())
        g.setColour (litText());
    else
        g.setColour (atAlpha (kTextLight, 0.75f));

    // The text box starts at kLampMargin, so the caption is centred in the space right of the
    // lamp; jmax keeps the width at 0 or more on buttons narrower than the margin.
    g.drawText (button.getButtonText(),
                juce::Rectangle<int> (kLampMargin, 0, juce::jmax (0, button.getWidth() - kLampMargin), button.getHeight()),
                juce::Justification::centred, true);
}

void SynthwaveLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The well is inset 1 px on every side; jmax keeps its size at 0 or more on tiny components.
    const auto w = (float) juce::jmax (0, button.getWidth() - 2);
    const auto h = (float) juce::jmax (0, button.getHeight() - 2);
    const juce::Rectangle<float> b { 1.0f, 1.0f, w, h };
    const auto on = button.getToggleState();

    g.setColour (kWellInk);
    g.fillRoundedRectangle (b, kWellCorner);

    g.setColour (atAlpha (kBlack, 0.7f));
    // A dark line along the top and a faint light line along the bottom make the well look sunken.
    g.drawLine (3.0f, 1.5f, w - 1.0f, 1.5f, 1.2f);

    g.setColour (atAlpha (kWhite, 0.08f));
    g.drawLine (3.0f, h + 0.5f, w - 1.0f, h + 0.5f, 1.0f);

    // The inner area is inset 2 px inside the well and split into two halves; at width 62, w is 60
    // and half is 28, so left spans 3 to 31 and right spans 31 to 59.
    const auto half = juce::jmax (0.0f, (w - 4.0f) / 2.0f);
    const auto innerHeight = juce::jmax (0.0f, h - 4.0f);
    const juce::Rectangle<float> left { 3.0f, 3.0f, half, innerHeight };
    const juce::Rectangle<float> right { 3.0f + half, 3.0f, half, innerHeight };
    // The ON half is raised while the switch is on, and the OFF half while it is off.
    const auto raised = on ? left : right;

    if (on)
    {
        g.setColour (atAlpha (kNeonCyan, 0.16f));
        g.fillRoundedRectangle (raised.expanded (1.5f), kWellCorner);
    }

    g.setGradientFill (on ? juce::ColourGradient::vertical (kFaceOnTop, kFaceOnBottom, raised)
                          : juce::ColourGradient::vertical (juce::Colour (0xff2b2933), juce::Colour (0xff1c1a22), raised));
    g.fillRoundedRectangle (raised, kFaceCorner);

    g.setColour (atAlpha (kWhite, 0.1f));
    g.drawLine (raised.getX() + 1.0f, raised.getY() + 0.5f, raised.getRight() - 1.0f, raised.getY() + 0.5f, 1.0f);

    // The hover and press overlay covers the whole well, not just the raised half.
    fillHoverAndPress (g, b, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The caption height is 0.42 h capped at 9.5: h 18 gives 7.56, while h 30 would give 12.6 and
    // so is capped.
    g.setFont (boldSans (juce::jmin (0.42f * h, 9.5f)));

    // The label on the raised half is bright and the other label is dimmed.
    g.setColour (on ? litText() : atAlpha (kTextDim, 0.55f));
    g.drawText ("ON", left, juce::Justification::centred, true);

    g.setColour (on ? atAlpha (kTextDim, 0.45f) : kTextLight);
    g.drawText ("OFF", right, juce::Justification::centred, true);
}

// Paints only the frame, the focus outline and the arrow; the selected text is not painted here.
void SynthwaveLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    constexpr float corner = 4.0f;
    const auto fw = (float) width;
    const auto fh = (float) height;
    // The half-pixel inset places the 1 px outline on pixel centres.
    const auto r = juce::Rectangle<float> (fw, fh).reduced (0.5f);

    g.setColour (juce::Colour (0xff15131b));
    g.fillRoundedRectangle (r, corner);

    g.setColour (atAlpha (kBlack, 0.65f));
    g.drawLine (3.5f, 1.0f, fw - 3.5f, 1.0f, 1.2f);

    g.setColour (atAlpha (kWhite, 0.08f));
    g.drawLine (3.5f, fh - 1.0f, fw - 3.5f, fh - 1.0f, 1.0f);

    // The outline turns cyan while the box has keyboard focus.
    g.setColour (box.hasKeyboardFocus (false) ? atAlpha (kNeonCyan, 0.55f) : atAlpha (kBlack, 0.45f));
    g.drawRoundedRectangle (r, corner, 1.0f);

    const auto ax = fw - 13.0f;
    const auto cy = fh * 0.5f;
    juce::Path arrow;
    // A downward triangle 8 px wide and 5.5 px tall, centred 13 px from the right edge and around
    // the vertical middle.
    arrow.addTriangle (ax - 4.0f, cy - 2.0f, ax + 4.0f, cy - 2.0f, ax, cy + 3.5f);
    g.setColour (kTextDim);
    g.fillPath (arrow);
}

juce::Font SynthwaveLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // Every combo box uses this font at a fixed 13.5 px, whatever its size.
    return boldItalicFont (13.5f);
}
