#include "editor/TaveluneContent.h"

#include "editor/InterfaceSizes.h"

void TaveluneContent::handleSizeChange()
{
    const auto id = sizeBox.getSelectedId();

    if (id == 0)
        return;

    if (id >= 1 && id <= (int) std::size (kInterfaceSizes) && onScaleChange != nullptr)
        onScaleChange (kInterfaceSizes[id - 1].scale);

    // The box falls back to "SETTINGS" once this choice is done, so that the same item picked
    // again is a change the box reports.
    const juce::Component::SafePointer<juce::ComboBox> box (&sizeBox);

    juce::MessageManager::callAsync ([box]
    {
        if (box != nullptr)
            box->setSelectedId (0, juce::dontSendNotification);
    });
}
