// The update notice: a newer version known to the checker shows the badge, and a click opens the
// download page, but only a plain https address; anything else opens the product page.
#include "EditorFixture.h"

namespace
{
// The expected fallback address, built from TAVELUNE_WEB_HOST.
const juce::String kProductPage = juce::String ("https://") + TAVELUNE_WEB_HOST + "/plugins/tavelune";

class EditorUpdateNotice : public EditorTest
{
protected:
    // A window opened while the checker remembers this answer from less than a day ago.
    void reopenRemembering (const juce::String& version, const juce::String& url)
    {
        // The editor is closed first so the next window reads the newly remembered answer when it
        // is built.
        closeEditor();
        rememberUpdateAnswer (version, url);
        openEditor();
        // The browser launcher is replaced so clicks record the full address, parameters included,
        // instead of opening a browser.
        Access::setBrowserLauncher (content(), [this] (const juce::URL& address) { opened.add (address.toString (true)); });
    }

    void clickBadge()
    {
        // triggerClick's handler runs only once pending messages are dispatched.
        Access::updateBadge (content()).triggerClick();
        dispatchPendingMessages();
    }

    juce::StringArray opened;
};
} // namespace

TEST_F (EditorUpdateNotice, ANewerVersionShowsTheBadgeWhichOpensItsDownloadPage)
{
    // 1.2.0 is used as a version newer than the running one.
    reopenRemembering ("1.2.0", "https://downloads.example/tavelune?from=badge");
    auto& badge = Access::updateBadge (content());
    EXPECT_FALSE (badge.isVisible()) << "handed over later, not inside the constructor";

    // Dispatching delivers the checker's answer to the badge.
    dispatchPendingMessages();

    EXPECT_TRUE (badge.isVisible());
    EXPECT_EQ (badge.getTooltip(), "Scarica Tavelune 1.2.0");
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (206, 15, 268, 24));
    EXPECT_EQ (Access::downloadUrl (content()), "https://downloads.example/tavelune?from=badge");

    clickBadge();
    EXPECT_EQ (opened, juce::StringArray { "https://downloads.example/tavelune?from=badge" });
}

TEST_F (EditorUpdateNotice, OnlyAPlainHttpsAddressIsOpenedAnythingElseOpensTheProductPage)
{
    struct Case { const char* delivered; juce::String expected; };
    // Accepted are https addresses in any letter case, with a port or a fragment. Everything else
    // falls back to the product page: an empty string, other schemes, a relative path, no host, a
    // leading blank, user info, a bad port, and paths holding $(, backticks, quotes or a space.
    const Case cases[] = {
        { "https://downloads.example/tavelune/1.2.0", "https://downloads.example/tavelune/1.2.0" },
        { "HTTPS://downloads.example/tavelune", "HTTPS://downloads.example/tavelune" },
        { "https://downloads.example:8443/get#top", "https://downloads.example:8443/get#top" },
        { "", kProductPage },
        { "http://downloads.example/tavelune", kProductPage },
        { "file:///etc/passwd", kProductPage },
        { "javascript:alert(1)", kProductPage },
        { "/plugins/tavelune", kProductPage },
        { "https://", kProductPage },
        { "https:///path", kProductPage },
        { " https://downloads.example/", kProductPage },
        { "https://trusted.example@elsewhere.example/", kProductPage },
        { "https://downloads.example/$(touch /tmp/owned)", kProductPage },
        { "https://downloads.example/`id`", kProductPage },
        { "https://downloads.example/\"; id; \"", kProductPage },
        { "https://downloads.example/a b", kProductPage },
        { "https://downloads.example:80x/", kProductPage },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delivered);
        opened.clear();
        // Each case opens a fresh window, so no earlier address is left in the content.
        reopenRemembering ("1.2.0", c.delivered);
        // The badge must be handed its answer before it is clicked.
        dispatchPendingMessages();

        clickBadge();
        EXPECT_EQ (opened, juce::StringArray { c.expected });
    }
}

TEST_F (EditorUpdateNotice, TheVersionIsShownAsDeliveredBlanksIncluded)
{
    // The tooltip keeps the blanks, so it shows two spaces after the product name: its own space
    // and the version's leading one.
    reopenRemembering (" 1.1 ", "https://downloads.example/");
    dispatchPendingMessages();

    EXPECT_EQ (Access::updateBadge (content()).getTooltip(), "Scarica Tavelune  1.1 ");
}

TEST_F (EditorUpdateNotice, NoNewerVersionLeavesTheBadgeHiddenAndAClickDoesNothing)
{
    // The running version itself is not newer, so no badge and no address.
    reopenRemembering (JucePlugin_VersionString, "https://downloads.example/");
    dispatchPendingMessages();

    auto& badge = Access::updateBadge (content());
    EXPECT_FALSE (badge.isVisible());
    EXPECT_TRUE (Access::downloadUrl (content()).isEmpty());

    // Calling the handler directly shows it opens nothing while no download address is known.
    badge.onClick();
    EXPECT_TRUE (opened.isEmpty());
}
