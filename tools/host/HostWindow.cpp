/*
 * Places a plug-in editor in a desktop window of its own and keeps the window at the editor's size
 * through a listener added on construction and removed on destruction.
 */
#include "HostWindow.h"

HostWindow::HostWindow (juce::AudioProcessorEditor& view) : editor (view)
{
    addAndMakeVisible (editor);
    editor.addComponentListener (this);
    setSize (editor.getWidth(), editor.getHeight());
    addToDesktop (0);
    setVisible (true);
}

HostWindow::~HostWindow()
{
    editor.removeComponentListener (this);
    removeChildComponent (&editor);
}

juce::uint64 HostWindow::getWindowId() const
{
    auto* peer = getPeer();
    // Returns 0 while the window has no native peer.
    return peer != nullptr ? (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

void HostWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        setSize (editor.getWidth(), editor.getHeight());
}
