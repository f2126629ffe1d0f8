#include "KnobArtwork.h"

#include <cmath>

namespace
{
struct Rgb
{
    float r, g, b;

    Rgb operator* (float k) const { return { r * k, g * k, b * k }; }
    Rgb operator+ (Rgb o) const { return { r + o.r, g + o.g, b + o.b }; }
};

Rgb mix (Rgb a, Rgb b, float k)
{
    return a * (1.0f - k) + b * k;
}

Rgb hex (juce::uint32 rgb)
{
    return { (float) ((rgb >> 16) & 0xff) / 255.0f, (float) ((rgb >> 8) & 0xff) / 255.0f, (float) (rgb & 0xff) / 255.0f };
}

// A repeatable value in 0..1 for an integer, used for the brushing grain.
float hash (int n)
{
    auto h = (juce::uint32) n * 0x9e3779b1u;
    h ^= h >> 15;
    h *= 0x85ebca77u;
    h ^= h >> 13;
    return (float) (h & 0xffffff) / (float) 0xffffff;
}

// Grain along the radius: faint concentric scratches over a softer ripple. Kept faint because the
// knob shows the face at about a ninth of its size, where strong fine detail turns into noise.
float brushGrain (float radiusPixels)
{
    const auto fine = hash ((int) std::floor (radiusPixels * 1.3f));
    const auto coarsePos = radiusPixels / 7.0f;
    const auto i = (int) std::floor (coarsePos);
    const auto f = coarsePos - (float) i;
    const auto coarse = hash (i + 100000) * (1.0f - f) + hash (i + 100001) * f;
    return 0.35f * (fine - 0.5f) + 0.65f * (coarse - 0.5f);
}

float smoothstep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float bump (float x, float centre, float width)
{
    const auto d = (x - centre) / width;
    return std::exp (-d * d);
}

// 1 inside [inner, outer], easing to 0 over `soft` at both edges.
float band (float rho, float inner, float outer, float soft)
{
    return smoothstep (inner - soft, inner + soft, rho) * smoothstep (outer + soft, outer - soft, rho);
}

// The light caught by circular brushing: two opposite lobes, as on spun metal.
float sheen (float angle, float sharpness)
{
    constexpr auto lightAngle = -0.7f;
    return std::pow (std::abs (std::cos (angle - lightAngle)), sharpness);
}

// Radii as fractions of the disc's radius, from the outside in.
constexpr float kRimInner = 0.925f;
constexpr float kRingInner = 0.735f;
constexpr float kChromeOuter = 0.715f;
constexpr float kChromeInner = 0.615f;

Rgb knurledRim (float rho, float angle)
{
    constexpr int ridges = 180;
    const auto across = juce::jlimit (0.0f, 1.0f, (rho - kRimInner) / (1.0f - kRimInner));
    const auto bevel = std::sin (juce::MathConstants<float>::pi * (0.15f + 0.85f * across));
    const auto ridge = 0.5f + 0.5f * std::cos ((float) ridges * angle);
    const auto level = bevel * (0.55f + 0.45f * ridge) + 0.35f * sheen (angle, 4.0f) * bevel;
    return mix (hex (0x15121c), hex (0x7a6c9c), juce::jlimit (0.0f, 1.0f, 0.15f + 0.6f * level));
}

Rgb brushedRing (float rho, float angle, float radiusPixels)
{
    const auto across = (rho - kRingInner) / (kRimInner - kRingInner);
    const auto base = mix (hex (0x1c1c21), hex (0x303037), across);
    const auto glint = 0.38f * sheen (angle, 6.0f) + 0.08f * sheen (angle, 1.5f);
    return base + hex (0xdcdce8) * glint + hex (0x141414) * brushGrain (radiusPixels);
}

Rgb chrome (float rho, float angle)
{
    const auto across = (rho - kChromeInner) / (kChromeOuter - kChromeInner);
    // A polished torus: a hard highlight towards the outside, a dimmer reflection inside.
    const auto level = 0.25f + 0.75f * bump (across, 0.6f, 0.2f) + 0.3f * bump (across, 0.2f, 0.12f)
                       + 0.12f * sheen (angle, 3.0f);
    return mix (hex (0x4a4e5a), hex (0xf6f8ff), juce::jlimit (0.0f, 1.0f, level));
}

Rgb darkCentre (float rho, float angle, float radiusPixels)
{
    // Conical: the lobes widen and brighten outwards; the grain fades near the middle, where
    // tight rings would only show as a target at knob size.
    const auto outwards = rho / kChromeInner;
    const auto glint = 0.34f * sheen (angle, 4.0f) + 0.06f * sheen (angle + juce::MathConstants<float>::halfPi, 6.0f);
    return hex (0x121117) + hex (0xc8c8d8) * (glint * (0.1f + 0.9f * outwards))
           + hex (0x101010) * (brushGrain (radiusPixels) * smoothstep (0.1f, 0.45f, outwards));
}

Rgb faceAt (float rho, float angle, float radiusPixels)
{
    constexpr float soft = 0.008f;
    auto c = darkCentre (rho, angle, radiusPixels);
    c = mix (c, brushedRing (rho, angle, radiusPixels), smoothstep (kRingInner - soft, kRingInner + soft, rho));
    c = mix (c, knurledRim (rho, angle), smoothstep (kRimInner - soft, kRimInner + soft, rho));
    c = mix (c, chrome (rho, angle), band (rho, kChromeInner, kChromeOuter, soft));

    // Soft shadows in the steps between the parts.
    const auto shade = 1.0f - 0.75f * bump (rho, kChromeInner - 0.012f, 0.018f)
                             - 0.7f * bump (rho, kChromeOuter + 0.012f, 0.014f)
                             - 0.65f * bump (rho, kRimInner, 0.01f);
    return c * juce::jmax (0.0f, shade);
}

juce::uint8 toByte (float v)
{
    return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * 255.0f));
}
} // namespace

juce::Image drawKnobArtwork (int size)
{
    constexpr int samplesPerSide = 4;
    juce::Image image (juce::Image::ARGB, size, size, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto radius = (float) size * 0.5f;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            Rgb sum { 0.0f, 0.0f, 0.0f };
            int covered = 0;

            for (int sy = 0; sy < samplesPerSide; ++sy)
            {
                for (int sx = 0; sx < samplesPerSide; ++sx)
                {
                    const auto px = (float) x + ((float) sx + 0.5f) / samplesPerSide - radius;
                    const auto py = (float) y + ((float) sy + 0.5f) / samplesPerSide - radius;
                    const auto r = std::hypot (px, py);

                    if (r > radius)
                        continue;

                    sum = sum + faceAt (r / radius, std::atan2 (px, -py), r);
                    ++covered;
                }
            }

            if (covered == 0)
                continue;

            const auto average = sum * (1.0f / (float) covered);
            const auto alpha = (float) covered / (float) (samplesPerSide * samplesPerSide);
            pixels.setPixelColour (x, y, juce::Colour (toByte (average.r), toByte (average.g), toByte (average.b), alpha));
        }
    }

    return image;
}
