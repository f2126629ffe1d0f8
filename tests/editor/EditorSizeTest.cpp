// The four interface sizes: chosen only in the size box, shown by scaling the fixed design.
#include "EditorFixture.h"
#include "HeadlessWindow.h"
#include "MouseDriver.h"

namespace
{
// One size item: its box ID, its text, its scale, and the editor size it gives, which is 680 × 500
// times the scale, for example 0.75 → 510 × 375.
struct SizeItem
{
    int id;
    const char* text;
    float scale;
    int width, height;
};

const SizeItem kSizeItems[] = {
    { 1, "SIZE 50%", 0.5f, 340, 250 },
    { 2, "SIZE 75%", 0.75f, 510, 375 },
    { 3, "SIZE 100%", 1.0f, 680, 500 },
    { 4, "SIZE 125%", 1.25f, 850, 625 },
};

class EditorSizes : public EditorTest
{
protected:
    // What the user does: pick an item in the box's menu, which reports the new selection.
    void pickSize (int id) { Access::sizeBox (content()).setSelectedId (id, juce::sendNotificationSync); }
};

// Records where mouse presses land, in the coordinates of the component it listens to.
struct PressRecorder : juce::MouseListener
{
    // e.position is relative to e.eventComponent, so both are kept for each press.
    void mouseDown (const juce::MouseEvent& e) override
    {
        positions.push_back (e.position);
        components.push_back (e.eventComponent);
    }

    std::vector<juce::Point<float>> positions;
    std::vector<juce::Component*> components;
};

} // namespace

TEST_F (EditorSizes, EachItemGivesItsWindowSizeAndTheBoxReadsSettingsAgain)
{
    // The window opens at the design size with no transform.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 680, 500));
    EXPECT_TRUE (content().getTransform().isIdentity());

    for (const auto& item : kSizeItems)
    {
        SCOPED_TRACE (item.text);
        pickSize (item.id);

        EXPECT_EQ (editor->getWidth(), item.width);
        EXPECT_EQ (editor->getHeight(), item.height);
        // The content keeps its 680-by-500 design bounds; only its transform carries the scale.
        EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, 680, 500));
        EXPECT_EQ (content().getTransform(), juce::AffineTransform::scale (item.scale));
        // The chosen text stays until pending messages run, because the box's reset is queued.
        EXPECT_EQ (shownText (Access::sizeBox (content())), item.text) << "the reset runs later, not at once";

        dispatchPendingMessages();
        EXPECT_EQ (shownText (Access::sizeBox (content())), "SETTINGS");
        EXPECT_EQ (editor->getWidth(), item.width) << "the reset changes no size";
    }
}

TEST_F (EditorSizes, TheSameItemTwiceReachesTheHandlerTwice)
{
    std::vector<float> scales;
    // The current handler is copied and called from the wrapper, so the editor still resizes while
    // the scales are recorded.
    auto forward = content().onScaleChange;
    content().onScaleChange = [&] (float s) { scales.push_back (s); forward (s); };

    pickSize (4);
    dispatchPendingMessages();
    // The reset before this pick cleared the selection, so choosing 4 again is a change and
    // notifies once more.
    pickSize (4);
    dispatchPendingMessages();

    EXPECT_EQ (scales, (std::vector<float> { 1.25f, 1.25f }));
    EXPECT_EQ (editor->getBounds().getWidth(), 850);
    EXPECT_EQ (editor->getBounds().getHeight(), 625);
    EXPECT_EQ (shownText (Access::sizeBox (content())), "SETTINGS");
}

TEST_F (EditorSizes, WithoutAScaleHandlerAChoiceChangesNothingButStillResets)
{
    // With no handler, picking 50% must leave the editor at 680 wide.
    content().onScaleChange = nullptr;
    pickSize (1);

    EXPECT_EQ (editor->getWidth(), 680);
    dispatchPendingMessages();
    EXPECT_EQ (shownText (Access::sizeBox (content())), "SETTINGS");
}

TEST_F (EditorSizes, ClosingBeforeTheResetRunsIsSafeAndTheNextWindowOpensAt680By500)
{
    // 340 is 680 × 0.5.
    pickSize (1);
    EXPECT_EQ (editor->getWidth(), 340);
    EXPECT_EQ (shownText (Access::sizeBox (content())), "SIZE 50%") << "the reset is still pending";

    closeEditor(); // runs the pending reset after its box is gone
    // editorBeingDeleted clears the processor's active editor.
    EXPECT_EQ (processor.getActiveEditor(), nullptr);

    openEditor();
    // The new window opens at 100%; the last scale is not carried over.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 680, 500));
    EXPECT_TRUE (content().getTransform().isIdentity());
    EXPECT_EQ (shownText (Access::sizeBox (content())), "SETTINGS");
}

TEST_F (EditorSizes, PressesArriveInDesignCoordinatesAtEveryScale)
{
    for (const auto& item : kSizeItems)
    {
        SCOPED_TRACE (item.text);
        pickSize (item.id);
        dispatchPendingMessages();

        // The window matches the scaled editor, so the clicks below are in scaled window pixels.
        HeadlessWindow window (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);

        PressRecorder recorder;
        // Listening with children included means a press on the knob is also reported, in the
        // knob's coordinates.
        content().addMouseListener (&recorder, true);
        MouseDriver mouse (window);

        // The window's centre, and the centre of the RATE knob as the window shows it.
        mouse.click ({ item.width * 0.5f, item.height * 0.5f });
        // (80, 285.5) is the RATE slider's design centre: x = 40 + 80/2 and y = 240 + 91/2. It is
        // scaled to where the window shows it.
        mouse.click (juce::Point<float> (80.0f, 285.5f) * item.scale);

        content().removeMouseListener (&recorder);
        // The window is local to each pass while the editor lives on in the fixture, so the editor
        // is detached before the window is destroyed.
        window.removeChildComponent (editor.get());

        ASSERT_EQ (recorder.positions.size(), 2u);
        EXPECT_EQ (recorder.components[0], &content());
        // The window's centre must map to the design centre (340, 250) at every scale.
        EXPECT_EQ (recorder.positions[0], juce::Point<float> (340.0f, 250.0f));
        EXPECT_EQ (recorder.components[1], &Access::knob (content(), 0));
        // Mapped back from the knob to the content, the second press must land at the design point
        // that was aimed at.
        EXPECT_EQ (content().getLocalPoint (recorder.components[1], recorder.positions[1]), juce::Point<float> (80.0f, 285.5f));
    }
}

TEST_F (EditorSizes, TheContentCoversTheWholeWindowAtEveryScale)
{
    for (const auto& item : kSizeItems)
    {
        SCOPED_TRACE (item.text);
        pickSize (item.id);

        // The snapshot covers the scaled editor, so it has the item's width and height.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        ASSERT_EQ (image.getWidth(), item.width);
        ASSERT_EQ (image.getHeight(), item.height);

        int uncovered = 0;
        // Counts pixels that are not fully opaque; zero means the scaled content paints every
        // pixel of the window.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                uncovered += image.getPixelAt (x, y).getAlpha() != 255 ? 1 : 0;

        EXPECT_EQ (uncovered, 0);
    }
}
