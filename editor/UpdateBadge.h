#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pill in the header that announces a newer version and links to its download.
// Hidden until the content shows it.
class UpdateBadge : public juce::Button
{
public:
    UpdateBadge();
    ~UpdateBadge() override;

    void setVersion (const juce::String& newVersion);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::String versionText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateBadge)
};
