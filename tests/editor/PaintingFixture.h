#pragma once

// The whole content, children included, rendered by JUCE's software renderer at its 680 x 500
// design size, with chosen animation values; and ways to read texts and colours back from it.
#include "EditorFixture.h"
#include "RenderProbe.h"

#include "editor/Palette.h"

#include <functional>
#include <vector>

struct Animation
{
    float hissLevel = 0.0f;
    float animationPhase = 0.0f;
    float lampLevel = 1.0f;
};

// The software renderer, noting the colour and place of every rectangle fill, ellipse fill, path
// fill, one-pixel line and glyph run: alpha bytes too faint to read back from 8-bit pixels, and shapes
// hidden under later layers, can be read here.
class DrawingRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    enum class Kind { rectangle, ellipse, path, line, glyphs };

    struct Shape
    {
        Kind kind;
        juce::Rectangle<float> area;   // for paths: their bounds
        juce::Line<float> line;     // for glyphs: from the first glyph's origin to the last's
        juce::Colour colour;
    };

    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFill (const juce::FillType& newFill) override
    {
        fill = newFill;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (newFill);
    }

    void fillRect (const juce::Rectangle<float>& area) override
    {
        shapes.push_back ({ Kind::rectangle, area, {}, fill.colour });
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (area);
    }

    void fillEllipse (const juce::Rectangle<float>& area) override
    {
        shapes.push_back ({ Kind::ellipse, area, {}, fill.colour });
        juce::LowLevelGraphicsSoftwareRenderer::fillEllipse (area);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        shapes.push_back ({ Kind::path, path.getBoundsTransformed (transform), {}, fill.colour });
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void drawLine (const juce::Line<float>& line) override
    {
        shapes.push_back ({ Kind::line, {}, line, fill.colour });
        juce::LowLevelGraphicsSoftwareRenderer::drawLine (line);
    }

    void drawGlyphs (juce::Span<const juce::uint16> glyphs, juce::Span<const juce::Point<float>> positions,
                     const juce::AffineTransform& transform) override
    {
        if (! positions.empty())
            shapes.push_back ({ Kind::glyphs, {}, { positions.front().transformedBy (transform),
                                                    positions.back().transformedBy (transform) }, fill.colour });

        juce::LowLevelGraphicsSoftwareRenderer::drawGlyphs (glyphs, positions, transform);
    }

    // The shapes of one kind drawn in a plain colour (not a gradient) that passes `where`.
    std::vector<Shape> find (Kind kind, const std::function<bool (const Shape&)>& where) const
    {
        std::vector<Shape> found;

        for (const auto& shape : shapes)
            if (shape.kind == kind && where (shape))
                found.push_back (shape);

        return found;
    }

    std::vector<Shape> shapes;

private:
    juce::FillType fill;
};

class PaintingTest : public EditorTest
{
protected:
    juce::Image renderContent (Animation animation = {})
    {
        Access::setAnimation (content(), animation.hissLevel, animation.animationPhase, animation.lampLevel);
        return content().createComponentSnapshot (content().getLocalBounds(), true, 1.0f);
    }

    std::unique_ptr<DrawingRecorder> recordDrawing (Animation animation = {})
    {
        Access::setAnimation (content(), animation.hissLevel, animation.animationPhase, animation.lampLevel);
        juce::Image image (juce::Image::ARGB, content().getWidth(), content().getHeight(), true, juce::SoftwareImageType());
        auto recorder = std::make_unique<DrawingRecorder> (image);
        juce::Graphics g (*recorder);
        content().paintEntireComponent (g, true);
        return recorder;
    }
};

// The display strip at the fixed layout, and the sun in it.
inline const juce::Rectangle<int> kDisplay { 16, 52, 648, 104 };
inline const juce::Point<float> kSunCentre { 340.0f, 114.4f };

// Where a row of the display's own scan lines darkens the picture: rows 52, 54, ..., 154.
inline bool isGlassScanLineRow (int y)
{
    return kDisplay.getVerticalRange().contains (y) && (y - kDisplay.getY()) % 2 == 0;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b, std::function<bool (int, int)> where = nullptr)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if ((where == nullptr || where (x, y)) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The columns, from the first to one past the last, of the pixels in `region` that are ink.
inline juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> region,
                                    const std::function<bool (juce::Colour)>& isInk)
{
    auto first = region.getRight();
    auto last = region.getX() - 1;

    for (int y = region.getY(); y < region.getBottom(); ++y)
    {
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            if (isInk (image.getPixelAt (x, y)))
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }
        }
    }

    return { first, last + 1 };
}

// The left and right edges of the glyphs' ink when the letters of `text` are set one by one,
// `tracking` apart, centred on centreX.
inline juce::Range<float> spacedInkEdges (const juce::Font& font, const juce::String& text, float tracking, float centreX)
{
    const auto letterWidth = [&] (int i) { return juce::GlyphArrangement::getStringWidth (font, text.substring (i, i + 1)); };
    const auto inkOf = [&] (int i)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text.substring (i, i + 1), 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        return outline.getBounds();
    };

    auto total = tracking * (float) (text.length() - 1);

    for (int i = 0; i < text.length(); ++i)
        total += letterWidth (i);

    const auto start = centreX - total * 0.5f;
    const auto last = text.length() - 1;
    return { start + inkOf (0).getX(), start + total - letterWidth (last) + inkOf (last).getRight() };
}
