// Feed answers whose texts the settings file would keep as markup, that JUCE's XML reader cannot
// take safely, or that would make the settings file too large to be read back: each is a failed
// check. The checker thread must end (no endless loop, no
// overflowed stack), store nothing, hand nothing over, and the close must return in time.
#include "updates/UpdateCheckerFixture.h"

namespace
{
juce::String nestedElements (int levels)
{
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}

// As the feed gives it: version or address, the other one plain.
juce::String feedWithVersion (const juce::String& version)
{
    return R"({"version": ")" + version + R"(", "url": "https://127.0.0.1/dl"})";
}

juce::String feedWithAddress (const juce::String& url)
{
    return R"({"version": "1.2.0", "url": ")" + url + R"("})";
}
} // namespace

TEST_F (UpdateCheckerTest, HostileFeedTextsAreAFailedCheck)
{
    struct Case { const char* name; juce::String body; };
    const Case cases[] = {
        // JUCE's reader loops for ever on an element holding a processing instruction and text.
        { "looping address",           R"({"version":"1.2","url":"<a><?p?>t</a>"})" },
        { "looping version",           feedWithVersion ("<a><?p?>t</a>") },
        { "markup address",            feedWithAddress (R"(<a href='https://127.0.0.1/dl'>here</a>)") },
        { "markup version",            feedWithVersion ("<b>1.2.0</b>") },
        { "empty element",             feedWithVersion ("<v/>") },
        { "unclosed tag, read as one", feedWithAddress ("<b") },
        { "instruction, then markup",  feedWithAddress ("<?p?><a/>") },
        { "document type",             feedWithAddress ("<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>") },
        { "broken reference in markup", feedWithAddress ("<a>&#x41</a>") },
        { "address too long to store", R"({"version": "1.2.0", "url": )" + quoteForJson (kAddressTooLongToStore) + "}" },
        // 32 elements are read to find the markup; more are refused unread.
        { "nested up to the cap",      feedWithAddress (nestedElements (16)) },
        { "nested past the cap",       feedWithAddress (nestedElements (16) + "<b/>") },
        { "nested 60 KB deep",         feedWithAddress (nestedElements (8000)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        prepareUpdateSettings();
        FeedServer server ({ 200, c.body.toStdString() });

        openAndClose (makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests().size(), 1u);
        EXPECT_FALSE (getUpdateSettingsFile().exists());
        EXPECT_TRUE (handedOver.empty());
    }
}
