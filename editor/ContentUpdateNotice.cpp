#include "editor/TaveluneContent.h"

#include "editor/DownloadAddress.h"
#include "updates/MakerWebServer.h"

void TaveluneContent::handleUpdateResult (UpdateChecker::Result result)
{
    downloadUrl = result.url;
    updateBadge.setVersion (result.version);
    updateBadge.setVisible (true);
    resized();
}

void TaveluneContent::handleUpdateBadgeClick()
{
    if (downloadUrl.isEmpty())
        return;

    // The address came from the network: anything but a plain https address opens the product
    // page instead.
    const juce::URL address (isOpenableDownloadAddress (downloadUrl) ? downloadUrl : getProductPageAddress());

    if (openInBrowser != nullptr)
        openInBrowser (address);
    else
        address.launchInDefaultBrowser();
}
