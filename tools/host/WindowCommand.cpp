#include "Arguments.h"
#include "HarnessDisplay.h"
#include "HostWindow.h"
#include "MessageLoop.h"
#include "PluginLoader.h"
#include "PointerDriver.h"
#include "WindowHome.h"
#include "XErrorCounter.h"

#include <iostream>

namespace
{
// Places a user clicks in the plug-in's 680 x 500 design.
constexpr int kDesignWidth = 680;
const juce::Point<int> kSizeBox { 106, 27 };
const juce::Point<int> kPresetBox { 574, 27 };
const juce::Point<int> kDepthKnob { 180, 285 };
const juce::Point<int> kNoiseSwitch { 580, 399 };
const juce::Point<int> kContButton { 549, 441 };
const juce::Point<int> kTrigButton { 611, 441 };

constexpr int kSizeItems = 4;
constexpr int kPresetItems = 5;
constexpr int kSize50 = 1;
constexpr int kSize100 = 3;
constexpr int kSize125 = 4;
constexpr int kDestroyedPreset = 5;
constexpr int kKnobDragPixels = 40;
constexpr int kKnobDragSteps = 4;

// Time for both copies of JUCE to handle what the server sent them.
constexpr int kOpenMs = 500;
constexpr int kStepMs = 100;
// A menu takes no click until it has been open for 250 ms.
constexpr int kMenuOpenMs = 300;
constexpr int kLookEveryMs = 20;
constexpr int kGiveUpAfterMs = 10000;

// The names of the parameters the plug-in reported changing to the host.
class ChangeRecorder : private juce::AudioProcessorListener
{
public:
    explicit ChangeRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ChangeRecorder() override { processor.removeListener (this); }

    juce::StringArray getNames() const
    {
        const juce::ScopedLock lock (namesLock);
        return names;
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override
    {
        const juce::ScopedLock lock (namesLock);
        names.addIfNotAlreadyThere (p->getParameters()[index]->getName (64));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    juce::CriticalSection namesLock;
    juce::StringArray names;
};

// A user's hand on the plug-in's window.
class User
{
public:
    User (PointerDriver& p, HostWindow& w, juce::AudioProcessorEditor& e) : pointer (p), window (w), editor (e) {}

    void click (juce::Point<int> design)
    {
        clickAt (toScreen (design));
    }

    void dragUp (juce::Point<int> design, int pixels)
    {
        moveTo (design);
        pointer.press();
        settle (kStepMs);

        for (int step = 1; step <= kKnobDragSteps; ++step)
        {
            pointer.moveTo (toScreen (design) - juce::Point<int> (0, pixels * step / kKnobDragSteps));
            settle (kStepMs);
        }

        pointer.release();
        settle (kStepMs);
    }

    // Opens the box's menu and picks item (1 to numItems) in it.
    void choose (juce::Point<int> box, int item, int numItems)
    {
        click (box);
        juce::Rectangle<int> menu;

        if (! settleUntil ([&] { return ! (menu = pointer.findPopup()).isEmpty(); }, kLookEveryMs, kGiveUpAfterMs))
            throw HostError ("the plug-in showed no menu");

        settle (kMenuOpenMs);
        clickAt ({ menu.getCentreX(), menu.getY() + menu.getHeight() * (2 * item - 1) / (2 * numItems) });

        if (! settleUntil ([&] { return pointer.findPopup().isEmpty(); }, kLookEveryMs, kGiveUpAfterMs))
            throw HostError ("the plug-in's menu stayed open");
    }

private:
    // The view fills the host window, and its scale follows from its width, the design's 680 at
    // 100 %. The window's place comes from the X server: a window manager that frames it moves it.
    juce::Point<int> toScreen (juce::Point<int> design) const
    {
        const auto scale = (float) editor.getWidth() / (float) kDesignWidth;
        return pointer.findScreenPosition (window.getWindowId()) + (design.toFloat() * scale).roundToInt();
    }

    void moveTo (juce::Point<int> design)
    {
        pointer.moveTo (toScreen (design));
        settle (kStepMs);
    }

    void clickAt (juce::Point<int> screen)
    {
        pointer.moveTo (screen);
        settle (kStepMs);
        pointer.press();
        settle (kStepMs);
        pointer.release();
        settle (kStepMs);
    }

    PointerDriver& pointer;
    HostWindow& window;
    juce::AudioProcessorEditor& editor;
};

juce::String sizeOf (const juce::Component& c)
{
    return juce::String (c.getWidth()) + " x " + juce::String (c.getHeight());
}
} // namespace

int runWindowCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, {});

    if (arguments.positional.size() != 1)
        throw UsageError ("window takes a bundle");

    auto* harnessDisplay = requireHarnessDisplay();
    PointerDriver pointer;

    if (! pointer.isReady())
        throw HostError ("the X server offers no XTEST extension to move the pointer with");

    const WindowHome home ("tavelune-window-home");

    const PluginXErrorCounter errors ({ harnessDisplay, pointer.getDisplay() });
    juce::StringArray sizes, changed;

    {
        auto plugin = loadPlugin (arguments.positional[0], 44100.0, 512);
        const ChangeRecorder recorder (*plugin);

        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

            if (editor == nullptr)
                throw HostError ("the plug-in has no window");

            // As a host closes the view: the plug-in hears of it before the view goes.
            const juce::ScopeGuard closeView { [&] { plugin->editorBeingDeleted (editor.get()); } };
            HostWindow window (*editor);
            settle (kOpenMs);
            sizes.add (sizeOf (*editor));

            User user (pointer, window, *editor);
            user.dragUp (kDepthKnob, kKnobDragPixels);
            user.click (kTrigButton);
            user.click (kContButton);
            user.click (kNoiseSwitch);
            user.click (kNoiseSwitch);
            user.choose (kPresetBox, kDestroyedPreset, kPresetItems);

            // The host window follows the plug-in's view when that asks for a new size.
            for (const auto item : { kSize125, kSize50, kSize100 })
            {
                const auto before = sizeOf (*editor);
                user.choose (kSizeBox, item, kSizeItems);
                settleUntil ([&] { return sizeOf (*editor) != before; }, kLookEveryMs, kGiveUpAfterMs);
                sizes.add (sizeOf (*editor));
            }
        }

        settle (kOpenMs);
        changed = recorder.getNames();
        // With its last instance the plug-in's JUCE closes its display connection, which first
        // takes in every error still on its way.
    }

    std::cout << "window sizes: " << sizes.joinIntoString (", ") << "\n"
              << "parameters changed from the window: " << changed.joinIntoString (", ") << "\n"
              << "X errors on the plug-in's display connection: " << errors.getCount() << "\n";

    if (errors.getCount() > 0)
        throw HostError (juce::String (errors.getCount()) + " X errors on the plug-in's display connection, the first: "
                         + errors.describeFirstError());

    return 0;
}
