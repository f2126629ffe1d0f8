// Renders the knob face the way the window shows it, for looking at by eye:
// knob-preview <knob.png> <output folder>
// writes face-58.png (the face at 58 x 58), knobs-<percent>.png (whole 80 x 76 knobs at 0, 0.5
// and 1, at each interface size) and enlarged copies of the face and the 100 per cent knobs.
#include "editor/SynthwaveLookAndFeel.h"

#include <iostream>

namespace
{
// Roughly the recessed panel the knobs sit on.
const juce::Colour kPanelBackground { 0xff1a1820 };

// Side in pixels of the scaled face written to face-58.png.
constexpr int kFaceSize = 58;
constexpr int kKnobWidth = 80;
constexpr int kKnobHeight = 76;
// Slider positions from 0 to 1 passed to drawRotarySlider, one knob per entry, drawn left to
// right.
constexpr float kPositions[] = { 0.0f, 0.5f, 1.0f };
constexpr int kEnlargement = 5;
// Scales in per cent, each giving its own knobs-<percent>.png.
constexpr int kInterfaceSizes[] = { 50, 75, 100, 125 };

// Scales uniformly by the width ratio, so a 512-wide face shrinks by 58/512, about 0.113; the
// panel colour fills first so transparent edges show as they would on the panel.
juce::Image faceAtKnobSize (const juce::Image& face)
{
    juce::Image image (juce::Image::ARGB, kFaceSize, kFaceSize, true);
    juce::Graphics g (image);
    g.fillAll (kPanelBackground);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (face, juce::AffineTransform::scale ((float) kFaceSize / (float) face.getWidth()), false);
    return image;
}

// The row is 80 x 3 by 76 at 100 per cent; at 75 per cent it is roundToInt(0.75 x 240) = 180 by
// roundToInt(0.75 x 76) = 57, while drawing stays in unscaled units under the transform.
juce::Image knobRow (SynthwaveLookAndFeel& lookAndFeel, int percent)
{
    // Serves only as the source of rotary angles and the slider passed to drawRotarySlider; it is
    // never shown.
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    const auto params = slider.getRotaryParameters();
    const auto scale = (float) percent / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (scale * (float) (kKnobWidth * (int) std::size (kPositions))),
                       juce::roundToInt (scale * kKnobHeight), true);
    juce::Graphics g (image);
    g.fillAll (kPanelBackground);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (size_t i = 0; i < std::size (kPositions); ++i)
    {
        // Restores the origin after each knob, so offsets do not add up from one knob to the next.
        juce::Graphics::ScopedSaveState state (g);
        // In unscaled units under the transform: the third knob starts at x 160, which is 120
        // pixels at 75 per cent.
        g.setOrigin ((int) i * kKnobWidth, 0);
        lookAndFeel.drawRotarySlider (g, 0, 0, kKnobWidth, kKnobHeight, kPositions[i],
                                      params.startAngleRadians, params.endAngleRadians, slider);
    }

    return image;
}

// Nearest-neighbour, so single pixels stay visible.
juce::Image enlarged (const juce::Image& image)
{
    // A 58 x 58 face becomes 290 x 290.
    juce::Image big (juce::Image::ARGB, image.getWidth() * kEnlargement, image.getHeight() * kEnlargement, true);
    juce::Graphics g (big);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) kEnlargement), false);
    return big;
}

bool write (const juce::Image& image, const juce::File& file)
{
    // Removed first since FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: knob-preview <knob.png> <output folder>\n";
        return 2;
    }

    // Lives until main returns, so all drawing below runs with JUCE's GUI side initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile (argv[2]);
    folder.createDirectory();

    SynthwaveLookAndFeel lookAndFeel;
    // Read relative to the working folder; a missing or unreadable file yields an invalid image,
    // caught just below.
    lookAndFeel.knobImage = juce::ImageFileFormat::loadFrom (cwd.getChildFile (argv[1]));

    if (! lookAndFeel.knobImage.isValid())
    {
        std::cerr << "could not read " << argv[1] << "\n";
        return 1;
    }

    const auto face = faceAtKnobSize (lookAndFeel.knobImage);
    // The && chain stops at the first failed write, leaving later files unwritten.
    auto ok = write (face, folder.getChildFile ("face-58.png"))
              && write (enlarged (face), folder.getChildFile ("face-58-enlarged.png"))
              && write (enlarged (knobRow (lookAndFeel, 100)), folder.getChildFile ("knobs-100-enlarged.png"));

    // Once ok is false, the remaining sizes are skipped and the tool exits with 1.
    for (const auto percent : kInterfaceSizes)
        ok = ok && write (knobRow (lookAndFeel, percent), folder.getChildFile ("knobs-" + juce::String (percent) + ".png"));

    return ok ? 0 : 1;
}
