// Renders the plug-in window at each interface size into PNG files, for looking at by eye:
// tavelune-editor-shots <output folder>
// writes editor-50.png, editor-75.png, editor-100.png and editor-125.png. Each size is chosen the
// way a user chooses it, through the size box's items; the pictures come from JUCE's software
// renderer, without a display.
#include "editor/TaveluneAudioProcessorEditor.h"
#include "shared/PendingMessages.h"
#include "shared/TemporaryHome.h"

#include <iostream>

namespace
{
// About a second of the window's animation, so the sun's rays are up for the default noise level.
constexpr int kAnimationTicks = 30;

// The lamp's flicker draws from the message thread's generator; a fixed start gives the same
// picture on every run.
constexpr juce::int64 kLampSeed = 1;

juce::ComboBox* findSizeBox (juce::Component& content)
{
    for (auto* child : content.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            if (box->getItemText (0).startsWith ("SIZE"))
                return box;

    return nullptr;
}

int writeScreenshots (const juce::File& folder)
{
    TaveluneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& content = *editor->getChildComponent (0);
    auto* sizeBox = findSizeBox (content);

    if (sizeBox == nullptr)
    {
        std::cerr << "tavelune-editor-shots: the window has no size box\n";
        return 1;
    }

    // Ticked by hand only: the running timer would add ticks whenever messages are dispatched.
    if (auto* timer = dynamic_cast<juce::Timer*> (&content))
    {
        timer->stopTimer();
        juce::Random::getSystemRandom().setSeed (kLampSeed);

        for (int i = 0; i < kAnimationTicks; ++i)
            timer->timerCallback();
    }

    auto result = 0;

    for (int item = 0; item < sizeBox->getNumItems(); ++item)
    {
        sizeBox->setSelectedItemIndex (item, juce::sendNotificationSync);
        dispatchPendingMessages();

        const auto percent = sizeBox->getItemText (item).retainCharacters ("0123456789");
        const auto file = folder.getChildFile ("editor-" + percent + ".png");
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (stream.openedOk() && png.writeImageToStream (image, stream))
        {
            std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        }
        else
        {
            std::cerr << "tavelune-editor-shots: cannot write " << file.getFullPathName() << "\n";
            result = 1;
        }
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    dispatchPendingMessages();
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tavelune-editor-shots <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "tavelune-editor-shots: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI initialiser;
    const TemporaryHome home ("tavelune-editor-shots-home");

    if (! home.isReady())
    {
        std::cerr << "tavelune-editor-shots: cannot write a temporary home folder\n";
        return 1;
    }

    return writeScreenshots (folder);
}
