#pragma once

// Moves and presses the mouse through a desktop window's peer, as the platform reports it.
#include <juce_gui_basics/juce_gui_basics.h>

class MouseDriver
{
public:
    // A second apart from any earlier driver's events, so no two tests' clicks make a double-click.
    explicit MouseDriver (juce::Component& window) : peer (*window.getPeer()) { clock() += 1000; }

    void press (juce::Point<float> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void dragTo (juce::Point<float> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<float> p) { send (p, {}); }

    void click (juce::Point<float> p)
    {
        press (p);
        release (p);
    }

private:
    static juce::int64& clock()
    {
        static juce::int64 time = juce::Time::currentTimeMillis();
        return time;
    }

    void send (juce::Point<float> p, juce::ModifierKeys buttons)
    {
        clock() += 10;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, buttons, 0.0f, 0.0f, clock());
    }

    juce::ComponentPeer& peer;
};
