#pragma once

// A processor with its editor open, as the host opens it, and no update fetch: the settings file in
// the test's home folder holds a fresh remembered answer, so the content's checker reads that.
#include "ContentTestAccess.h"

#include "editor/TaveluneAudioProcessorEditor.h"
#include "support/UpdateSettingsFile.h"
#include "tools/shared/PendingMessages.h"

#include <gtest/gtest.h>

using Access = TaveluneContentTestAccess;

// What a combo box shows: its item's text, or its text for nothing selected.
inline juce::String shownText (const juce::ComboBox& box)
{
    return box.getSelectedId() != 0 ? box.getText() : box.getTextWhenNothingSelected();
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rememberUpdateAnswer (JucePlugin_VersionString);
        openEditor();
    }

    void TearDown() override { closeEditor(); }

    void openEditor()
    {
        editor.reset (dynamic_cast<TaveluneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        ASSERT_FALSE (Access::updateChecker (content()).isThreadRunning()) << "the editor fetched the version feed";
    }

    // As the wrapper closes the view.
    void closeEditor()
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
        dispatchPendingMessages();
    }

    TaveluneContent& content() { return dynamic_cast<TaveluneContent&> (*editor->getChildComponent (0)); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
    float rawValue (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    TaveluneAudioProcessor processor;
    std::unique_ptr<TaveluneAudioProcessorEditor> editor;
};
