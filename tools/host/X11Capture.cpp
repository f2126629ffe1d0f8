/*
 * Copies a window's pixels, as the X server shows them, into a JUCE RGB image over a connection of
 * its own that is closed on every return. Errors from XGetImage are swallowed only while the
 * capture runs. Each pixel's channels are then scaled to 8 bits from the image's masks.
 */
#include "X11Capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// A BadMatch from XGetImage (window not viewable, or partly off screen) must not end the process.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// The 8-bit value of a channel given by its mask in an X pixel.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    // The shift is the mask's lowest set bit. For mask 0xf800, shift is 11 and maximum is 31, so
    // the value 31 gives 255 and 16 gives 131.
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

juce::Image captureX11Window (juce::uint64 windowId, int width, int height)
{
    DisplayConnection display (XOpenDisplay (nullptr));

    if (display == nullptr || width <= 0 || height <= 0)
        return {};

    const auto previousHandler = XSetErrorHandler (ignoreXError);
    std::unique_ptr<XImage, ImageDestroyer> captured (XGetImage (display.get(), (::Window) windowId, 0, 0,
                                                                 (unsigned) width, (unsigned) height, AllPlanes, ZPixmap));
    // XSync makes any error arrive while ignoreXError is still installed, before the previous
    // handler returns.
    XSync (display.get(), False);
    XSetErrorHandler (previousHandler);

    if (captured == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = XGetPixel (captured.get(), x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, captured->red_mask), channel (pixel, captured->green_mask),
                                                  channel (pixel, captured->blue_mask)));
        }

    return image;
}
