#include "Arguments.h"
#include "HarnessDisplay.h"
#include "HostWindow.h"
#include "MessageLoop.h"
#include "PluginLoader.h"
#include "WindowHome.h"
#include "X11Capture.h"
#include "shared/OutputFile.h"

#include <iostream>

namespace
{
constexpr int kFirstLookAfterMs = 500;
constexpr int kLookAgainAfterMs = 100;
constexpr int kGiveUpAfterMs = 10000;

bool isBlank (const juce::Image& image)
{
    const auto first = image.getPixelAt (0, 0);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != first)
                return false;

    return true;
}

// What the X server shows of the window once the plug-in has drawn into it.
juce::Image captureWhenDrawn (HostWindow& window)
{
    settle (kFirstLookAfterMs);
    juce::Image image;

    const auto drawn = settleUntil ([&]
    {
        if (window.getWindowId() == 0)
            return false;

        image = captureX11Window (window.getWindowId(), window.getWidth(), window.getHeight());
        return image.isValid() && ! isBlank (image);
    }, kLookAgainAfterMs, kGiveUpAfterMs);

    if (! drawn)
        throw HostError ("the plug-in's window stayed blank");

    return image;
}
} // namespace

int runScreenshotCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, {});

    if (arguments.positional.size() != 2)
        throw UsageError ("screenshot takes a bundle and an output PNG");

    // Refused before the window opens; the checks run again when the picture takes its place.
    OutputFile output (arguments.positional[1], {});
    requireHarnessDisplay();
    const WindowHome home ("tavelune-screenshot-home");

    auto plugin = loadPlugin (arguments.positional[0], 44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

    if (editor == nullptr)
        throw HostError ("the plug-in has no window");

    // As a host closes the view: the plug-in hears of it before the view goes.
    const juce::ScopeGuard closeView { [&] { plugin->editorBeingDeleted (editor.get()); } };

    juce::Image image;
    {
        HostWindow window (*editor);
        image = captureWhenDrawn (window);
    }

    output.writeWhole ([&] (juce::OutputStream& stream) { return juce::PNGImageFormat().writeImageToStream (image, stream); });
    std::cout << "captured " << image.getWidth() << " x " << image.getHeight() << " to "
              << output.getPath().getFullPathName() << "\n";
    return 0;
}
