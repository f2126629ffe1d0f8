/*
 * Gives tests a top-level component that JUCE treats as a desktop window while nothing reaches a
 * screen. The constructor's addToDesktop makes the component call its own createNewPeer, which
 * returns the nested Peer. That Peer keeps only its bounds, answers every window query with a
 * fixed value and ignores paint and show requests. Because it always reports focus, keyboard-focus
 * code that checks the peer behaves as for a real active window.
 */
#pragma once

// A top-level component that is "on the desktop" without a display: its peer draws nothing and
// always holds the keyboard focus, so the framework's own focus handling runs as in a window.
#include <juce_gui_basics/juce_gui_basics.h>

class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow (int width, int height)
    {
        // The size is set before addToDesktop, so the new peer is given these bounds.
        setSize (width, height);
        addToDesktop (0);
        setVisible (true);
    }

    // Removing from the desktop here lets JUCE delete the peer while the HeadlessWindow is still
    // whole.
    ~HeadlessWindow() override { removeFromDesktop(); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer (juce::Component& owner, int flags) : juce::ComponentPeer (owner, flags) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        // The stored rectangle is the peer's only state; getBounds, the coordinate conversions and
        // contains all read it.
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        bool isShowing() const override { return true; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        // Points arrive in the peer's local coordinates, so the test uses the bounds moved to (0,
        // 0).
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        // Always true, so focus changes are never refused for lack of an active window; grabFocus
        // has nothing to do.
        bool isFocused() const override { return true; }
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Rectangle<int> bounds;
    };

    // JUCE takes ownership of the returned peer and deletes it on removeFromDesktop.
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
};
