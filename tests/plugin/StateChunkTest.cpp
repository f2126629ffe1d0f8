#include "plugin/StateChunkLimits.h"
#include "plugin/TaveluneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace
{
// The children of a fresh state in the order of their IDs, each default on its step grid and
// written as JUCE writes the float the engine reads (1.2f is 1.2000000476837158).
constexpr std::pair<const char*, const char*> kFreshChildren[] = {
    { "age", "50.0" }, { "hiss", "15.0" }, { "hissAge", "0.0" }, { "hissTone", "70.0" }, { "mix", "100.0" },
    { "noiseEnabled", "1.0" }, { "noiseMode", "0.0" }, { "output", "0.0" }, { "wowDepth", "35.0" },
    { "wowDrift", "0.0" }, { "wowRate", "1.200000047683716" },
};

// The text's bytes as given, valid UTF-8 or not.
juce::MemoryBlock blobWithText (const std::string& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return blob;
}

juce::MemoryBlock blobWithParams (const juce::String& root, const juce::String& children)
{
    return blobWithText (("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + children + "</" + root + ">").toStdString());
}

// The children of a fresh state with some values given as other texts; a null text leaves the
// child without a value.
juce::String freshChildrenWith (const std::map<std::string, const char*>& texts)
{
    juce::String children;

    for (const auto& [id, value] : kFreshChildren)
    {
        const auto given = texts.find (id);
        const auto* text = given == texts.end() ? value : given->second;
        children << "<PARAM id=\"" << id << "\"" << (text == nullptr ? juce::String() : " value=\"" + juce::String (text) + "\"") << "/>";
    }

    return children;
}

// A chunk of exactly chunkBytes: the given children, then one the plug-in does not know, with a
// value as long as it takes.
juce::MemoryBlock blobOfSize (int chunkBytes, const juce::String& children)
{
    const auto start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>" + children + "<NOTE v=\"";
    const juce::String end ("\"/></PARAMETERS>");
    const auto padding = chunkBytes - 9 - start.getNumBytesAsUTF8() - end.getNumBytesAsUTF8();
    return blobWithText ((start + juce::String::repeatedString ("x", (int) padding) + end).toStdString());
}

class StateChunk : public ::testing::Test
{
protected:
    TaveluneAudioProcessor processor;

    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    std::vector<float> allValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    void restore (const juce::MemoryBlock& blob) { processor.setStateInformation (blob.getData(), (int) blob.getSize()); }

    std::string savedText()
    {
        const auto blob = save();
        return { static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9 };
    }
};
} // namespace

TEST_F (StateChunk, FreshBlobLayout)
{
    const auto blob = save();
    const auto* bytes = static_cast<const char*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);

    juce::uint32 length = 0;
    std::memcpy (&length, bytes + 4, 4);
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    juce::String expected ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>");
    for (const auto& [id, value] : kFreshChildren)
        expected << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";
    expected << "</PARAMETERS>";

    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (bytes + 8), (size_t) length), expected);
}

TEST_F (StateChunk, RoundTripIncludesChangesNotYetCopiedIntoTheTree)
{
    set ("wowRate", 3.3f);
    set ("noiseMode", 1.0f);
    set ("noiseEnabled", 0.0f);
    set ("output", -12.5f);
    const auto saved = save();
    const auto expected = allValues();

    set ("wowRate", 0.1f);
    set ("noiseMode", 0.0f);
    set ("noiseEnabled", 1.0f);
    set ("output", 6.0f);
    restore (saved);

    EXPECT_EQ (allValues(), expected);
    EXPECT_FLOAT_EQ (raw ("wowRate"), 3.3f);
    EXPECT_FLOAT_EQ (raw ("output"), -12.5f);
}

TEST_F (StateChunk, PartialBlobChangesOnlyTheNamedParameters)
{
    set ("mix", 40.0f);
    restore (blobWithParams ("PARAMETERS", "<PARAM id=\"age\" value=\"80\"/>"));

    EXPECT_FLOAT_EQ (raw ("age"), 80.0f);
    EXPECT_FLOAT_EQ (raw ("mix"), 40.0f);

    // Saved and restored again, the parameters the blob lacked keep their values.
    const auto saved = save();
    set ("mix", 90.0f);
    restore (saved);
    EXPECT_FLOAT_EQ (raw ("mix"), 40.0f);
    EXPECT_FLOAT_EQ (raw ("age"), 80.0f);
}

TEST_F (StateChunk, ChildWithoutValueReturnsItsParameterToTheDefault)
{
    set ("wowDepth", 80.0f);
    restore (blobWithParams ("PARAMETERS", "<PARAM id=\"wowDepth\"/><PARAM id=\"unknown\" value=\"3\"/>"));
    EXPECT_FLOAT_EQ (raw ("wowDepth"), 35.0f);
}

TEST_F (StateChunk, ValuesAreSnappedAndLimited)
{
    restore (blobWithParams ("PARAMETERS", "<PARAM id=\"wowDepth\" value=\"35.06\"/><PARAM id=\"output\" value=\"99\"/>"
                                           "<PARAM id=\"wowRate\" value=\"-4\"/><PARAM id=\"hiss\" value=\"inf\"/>"
                                           "<PARAM id=\"age\" value=\"-inf\"/><PARAM id=\"mix\" value=\"1e400\"/>"));
    EXPECT_FLOAT_EQ (raw ("wowDepth"), 35.1f);
    EXPECT_FLOAT_EQ (raw ("output"), 6.0f);
    EXPECT_FLOAT_EQ (raw ("wowRate"), 0.1f);
    EXPECT_FLOAT_EQ (raw ("hiss"), 100.0f);
    EXPECT_FLOAT_EQ (raw ("age"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("mix"), 100.0f);
}

// "nan" reads as a number that no snapping or limiting catches; like other text without a number
// it reads as 0, which is then limited to the range.
TEST_F (StateChunk, ValueThatIsNoNumberReadsAsZero)
{
    for (const auto* text : { "nan", "NaN", "-nan", " +nan", "abc" })
    {
        SCOPED_TRACE (text);
        set ("wowRate", 3.0f);
        set ("noiseMode", 1.0f);
        set ("noiseEnabled", 1.0f);
        set ("output", 2.0f);
        restore (blobWithParams ("PARAMETERS", juce::String ("<PARAM id=\"wowRate\" value=\"") + text + "\"/>"
                                               "<PARAM id=\"noiseMode\" value=\"" + text + "\"/>"
                                               "<PARAM id=\"noiseEnabled\" value=\"" + text + "\"/>"
                                               "<PARAM id=\"output\" value=\"" + text + "\"/>"));

        EXPECT_FLOAT_EQ (raw ("wowRate"), 0.1f);
        EXPECT_FLOAT_EQ (raw ("noiseMode"), 0.0f);
        EXPECT_FLOAT_EQ (raw ("noiseEnabled"), 0.0f);
        EXPECT_FLOAT_EQ (raw ("output"), 0.0f);
        EXPECT_FLOAT_EQ (processor.apvts.getParameter ("output")->getValue(), 0.8f);
    }

    // Each child that names a parameter is read, a second one for the same parameter too, and both
    // then hold the value the parameter took.
    restore (blobWithParams ("PARAMETERS", R"(<PARAM id="mix" value="40"/><PARAM id="mix" value="nan"/>)"));
    EXPECT_FLOAT_EQ (raw ("mix"), 0.0f);

    const auto text = savedText();
    EXPECT_NE (text.find (R"(<PARAMETERS><PARAM id="mix" value="0.0"/><PARAM id="mix" value="0.0"/>)"), std::string::npos) << text;
}

// After a restore the next saved chunk holds each parameter's value as it now stands, byte for byte
// as a chunk saved after setting those values directly. The value-tree state keeps the restored
// text when the snapped value equals the one the parameter held, so "250.5" was saved for a
// "hiss" already at 100.
TEST_F (StateChunk, SavedChunkAfterARestoreIsTheOneSavedAfterSettingTheValues)
{
    struct Value { const char* id; const char* text; float value; }; // a null text: no value given

    // Restored one after the other, each over what the last one left; parameters not named hold
    // their default text.
    const std::vector<std::vector<Value>> rounds = {
        { { "hiss", "100", 100.0f }, { "noiseMode", "1", 1.0f } },
        { { "hiss", "250.5", 100.0f }, { "noiseMode", "0.6", 1.0f }, { "output", "0.04", 0.0f } },
        { { "noiseEnabled", "0.7", 1.0f }, { "wowRate", "1.2", 1.2f }, { "wowDepth", "35.0000001", 35.0f }, { "mix", "1e400", 100.0f } },
        { { "noiseEnabled", "0.2", 0.0f }, { "wowRate", "8.004", 8.0f }, { "mix", "nan", 0.0f }, { "age", nullptr, 50.0f } },
        { { "noiseEnabled", "-3", 0.0f }, { "wowRate", "7.999999", 8.0f }, { "mix", "abc", 0.0f }, { "age", "50.04", 50.0f } },
    };

    for (size_t round = 0; round < std::size (rounds); ++round)
    {
        std::map<std::string, const char*> texts;
        TaveluneAudioProcessor reference;

        for (const auto& v : rounds[round])
        {
            texts[v.id] = v.text;
            auto* parameter = reference.apvts.getParameter (v.id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (v.value));
        }

        restore (blobWithParams ("PARAMETERS", freshChildrenWith (texts)));

        for (const auto& v : rounds[round])
            EXPECT_FLOAT_EQ (raw (v.id), v.value) << "round " << round << ", " << v.id;

        juce::MemoryBlock expected;
        reference.getStateInformation (expected);
        const auto saved = save();
        EXPECT_EQ (std::string (static_cast<const char*> (saved.getData()), saved.getSize()),
                   std::string (static_cast<const char*> (expected.getData()), expected.getSize()))
            << "round " << round;
    }
}

// Only children that name a parameter are read; every other child stays in the state as it was.
TEST_F (StateChunk, ChildrenThatNameNoParameterAreKeptAsTheyWere)
{
    restore (blobWithParams ("PARAMETERS", R"(<PARAM id="bogus" value="nan"/><NOTE id="x" value="-nan" by="me"/>)"
                                           R"(<PARAM id="age" value="nan"/>)"));

    const auto text = savedText();
    EXPECT_NE (text.find (R"(<PARAMETERS><PARAM id="bogus" value="nan"/><NOTE id="x" value="-nan" by="me"/>)"
                          R"(<PARAM id="age" value="0.0"/>)"),
               std::string::npos)
        << text;
}

// The value-tree state passes over a restored value close to the one the engine reads, which left a
// switch that the host had set to 0.745 ("On") at 0.745 after restoring a state holding 1. After a
// restore every parameter reports exactly the normalised form of its restored value, snapped.
TEST_F (StateChunk, RestoredParametersReportExactlyTheRestoredValue)
{
    constexpr float kFresh = -1.0f; // no value written by the host before the restore

    struct Case { const char* id; float hostValue; const char* restored; float expectedRaw; };
    const Case cases[] = {
        { "noiseEnabled", 0.745f,  "1",                 1.0f },
        { "noiseEnabled", 0.3f,    "0",                 0.0f },
        { "noiseMode",    0.6f,    "1",                 1.0f },
        { "wowDepth",     0.3504f, "35.0000001",        35.0f },
        { "hiss",         kFresh,  "15.00000095367432", 15.0f }, // a fresh state as earlier builds saved it
        { "wowRate",      kFresh,  "1.199999928474426", 1.2f },
    };

    for (const auto& c : cases)
    {
        TaveluneAudioProcessor fresh;
        auto* parameter = fresh.apvts.getParameter (c.id);

        if (c.hostValue != kFresh)
            parameter->setValueNotifyingHost (c.hostValue);

        const auto blob = blobWithParams ("PARAMETERS", juce::String ("<PARAM id=\"") + c.id + "\" value=\"" + c.restored + "\"/>");
        fresh.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (fresh.apvts.getRawParameterValue (c.id)->load(), c.expectedRaw) << c.id << " " << c.restored;
        EXPECT_EQ (parameter->getValue(), parameter->convertTo0to1 (c.expectedRaw)) << c.id << " " << c.restored;
    }

    // Every parameter at once: a host sets each to a value between two steps, then restores what it saved.
    juce::Random random (13);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    restore (save());

    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        EXPECT_EQ (ranged.getValue(), ranged.convertTo0to1 (raw (ranged.getParameterID().toRawUTF8()))) << ranged.getParameterID();
    }
}

// The fuzzer's seed chunks: those named "valid-..." are read, every other one changes nothing.
TEST_F (StateChunk, SeedChunksAreReadOrRefusedAsNamed)
{
    const auto seeds = juce::File (TAVELUNE_SOURCE_DIR).getChildFile ("tests/fuzz/corpus").findChildFiles (juce::File::findFiles, false, "*.bin");
    ASSERT_FALSE (seeds.isEmpty());

    for (const auto& seed : seeds)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (0.123f); // a start that no seed holds

        const auto before = allValues();
        juce::MemoryBlock blob;
        ASSERT_TRUE (seed.loadFileAsData (blob));
        restore (blob);

        EXPECT_EQ (allValues() != before, seed.getFileName().startsWith ("valid-")) << seed.getFileName();
    }
}

// Nesting deep enough to exhaust the stack of JUCE's recursive reader is refused before reading,
// and so is a chunk whose state would save as more '<' than a chunk may hold (an element holding
// others saves with an end tag, and the parameters a chunk lacks are added). Up to that, a chunk is
// read, and what it saves is read again.
TEST_F (StateChunk, ChunksWithMoreElementsThanAStateCouldHoldAreRefused)
{
    const auto nested = [] (int levels)
    {
        return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
    };
    const auto wide = [] (int children) { return juce::String::repeatedString ("<x/>", children); };
    const auto knownChild = juce::String ("<PARAM id=\"age\" value=\"80\"/>");

    // Saved: the declaration, the root's two tags, 2 x 200 - 1 for the nesting, the wide children
    // and eleven parameters: 512 '<' with 99 wide children.
    struct Case { const char* name; juce::String children; bool read; };
    const Case cases[] = {
        { "nested 100000 deep",            nested (100000) + knownChild,  false },
        { "512 unknown children",          wide (512) + knownChild,       false },
        { "saving as 513 '<' from 504",    nested (250) + knownChild,     false },
        { "saving as 513 '<'",             nested (200) + wide (100) + knownChild, false },
        { "saving as 512 '<'",             nested (200) + wide (99) + knownChild,  true },
    };

    for (const auto& c : cases)
    {
        set ("age", 12.0f);
        restore (blobWithParams ("PARAMETERS", c.children));
        EXPECT_FLOAT_EQ (raw ("age"), c.read ? 80.0f : 12.0f) << c.name;

        if (c.read)
        {
            const auto saved = save();
            set ("age", 12.0f);
            restore (saved);
            EXPECT_FLOAT_EQ (raw ("age"), 80.0f) << c.name << ", saved and restored";
        }
    }
}

// A chunk larger than the limit is refused before anything reads it, whatever its length field
// says; up to the limit it is read. So is a chunk whose state would save larger than the limit, as
// a value written in more digits or a parameter the chunk lacks would make it: a host could not
// restore what it then saves.
TEST_F (StateChunk, ChunksLargerThanTheLimitAreRefused)
{
    const auto ageAt80 = freshChildrenWith ({ { "age", "80.0" } });
    auto shortTextInALongChunk = blobWithParams ("PARAMETERS", ageAt80);
    shortTextInALongChunk.setSize (kMaxStateChunkBytes + 1, true);

    auto lackingMix = blobOfSize (kMaxStateChunkBytes - 20, ageAt80.replace (R"(<PARAM id="mix" value="100.0"/>)", ""));

    struct Case { const char* name; juce::MemoryBlock blob; bool read; };
    const Case cases[] = {
        { "at the limit",                 blobOfSize (kMaxStateChunkBytes, ageAt80),                                   true },
        { "one byte over",                blobOfSize (kMaxStateChunkBytes + 1, ageAt80),                               false },
        { "1 MiB",                        blobOfSize (1 << 20, ageAt80),                                               false },
        { "short text in a long chunk",   shortTextInALongChunk,                                                       false },
        { "saving one byte over",         blobOfSize (kMaxStateChunkBytes, freshChildrenWith ({ { "age", "80." } })), false },
        { "saving over, lacking a child", lackingMix,                                                                  false },
    };

    for (const auto& c : cases)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (0.123f);

        const auto before = allValues();
        restore (c.blob);

        if (! c.read)
        {
            EXPECT_EQ (allValues(), before) << c.name;
            continue;
        }

        EXPECT_FLOAT_EQ (raw ("age"), 80.0f) << c.name;

        // Saved as large as it came, the child it does not know kept, and read again.
        const auto saved = save();
        EXPECT_EQ (saved.getSize(), c.blob.getSize()) << c.name;
        set ("age", 12.0f);
        restore (saved);
        EXPECT_FLOAT_EQ (raw ("age"), 80.0f) << c.name << ", saved and restored";
    }
}

// Text that JUCE's XML reader cannot take safely is refused before it reads it: it would read past
// the end of its buffer, loop for ever or expand entities without bound. Text that only looks
// close to it is read as usual.
TEST_F (StateChunk, TextTheXmlReaderCannotTakeSafelyIsRefused)
{
    const auto withNote = [] (const std::string& prolog, const std::string& note)
    {
        return blobWithText (R"(<?xml version="1.0" encoding="UTF-8"?> )" + prolog + R"(<PARAMETERS><PARAM id="age" value="80"/>)"
                             R"(<PARAM id="note" value=")" + note + R"("/></PARAMETERS>)");
    };

    struct Case { const char* name; juce::MemoryBlock blob; bool read; };
    const Case cases[] = {
        { "lone lead byte",                withNote ("", "\xc3"),                                            false },
        { "lone continuation byte",        withNote ("", "\x80"),                                            false },
        { "lead byte after lead byte",     withNote ("", "\xd0\xd0"),                                        false },
        { "bytes that never occur",        withNote ("", "\xff\xff\xff\xff"),                                false },
        { "overlong form",                 withNote ("", "\xc0\xaf"),                                        false },
        { "surrogate",                     withNote ("", "\xed\xa0\x80"),                                    false },
        { "instruction inside, then text", blobWithText (R"(<PARAMETERS><PARAM id="age" value="80"/><?p?>u</PARAMETERS>)"), false },
        { "declaration not at the start",  blobWithText (R"( <?xml version="1.0"?><PARAMETERS><PARAM id="age" value="80"/></PARAMETERS>)"), false },
        { "entities within entities",      withNote (R"(<!DOCTYPE p [<!ENTITY a "aa"><!ENTITY b "&a;&a;">]>)", "&b;"), false },
        { "reference cut short",           blobWithText (R"(<PARAMETERS><PARAM id="age" value="80"/>&#x)"),     false },
        { "reference cut short at the end",blobWithText (R"(<PARAMETERS><PARAM id="age" value="80"/><PARAM id="note" value="&#x41)"), false },
        { "reference beyond U+10FFFF",     withNote ("", "&#x110000;"),                                      false },
        { "reference to a surrogate",      withNote ("", "&#55296;"),                                        false },
        { "reference to nothing",          withNote ("", "&#x;"),                                            false },
        { "reference with 13 digits",      withNote ("", "&#0000000000065;"),                                false },
        { "characters beyond ASCII",       withNote ("", "gr\xc3\xb6\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x8e\xb5"),   true },
        { "references as JUCE writes them",withNote ("", "&amp;&lt;&#233;&#x1F3B5;&#X10FFFF;&#000000000065;"), true },
        { "a comment",                     withNote ("<!-- saved -->", "x"),                                 true },
        { "an instruction before the root",withNote (R"(<?xml-stylesheet type="text/xsl" href="s.xsl"?>)", "x"), true },
        { "an instruction in a comment",   blobWithText (R"(<?xml version="1.0"?><PARAMETERS><!-- <?p?>u --><PARAM id="age" value="80"/></PARAMETERS>)"), true },
    };

    for (const auto& c : cases)
    {
        set ("age", 12.0f);
        restore (c.blob);
        EXPECT_FLOAT_EQ (raw ("age"), c.read ? 80.0f : 12.0f) << c.name;
    }
}

// XML forbids an element to repeat an attribute. JUCE's reader keeps both, so a parameter would be
// bound by one "id" while a save writes the other, and its value would be missing from the next
// saved state. Such a chunk is refused like any other text that is no XML.
TEST_F (StateChunk, AChildRepeatingAnAttributeIsRefused)
{
    set ("age", 12.0f);
    set ("mix", 40.0f);

    const auto base64Id = juce::MemoryBlock ("mix", 3).toBase64Encoding();

    for (const auto& children : { juce::String (R"(<PARAM id="age" id="x" value="80"/>)"),
                                  juce::String (R"(<PARAM id="age" value="80" value="90"/>)"),
                                  R"(<PARAM id="age" value="80"/><PARAM id="mix" base64:id=")" + base64Id + R"(" value="3"/>)" })
    {
        restore (blobWithParams ("PARAMETERS", children));
        EXPECT_FLOAT_EQ (raw ("age"), 12.0f) << children;
        EXPECT_FLOAT_EQ (raw ("mix"), 40.0f) << children;
    }
}

TEST_F (StateChunk, RootTagIsComparedWithoutLetterCase)
{
    restore (blobWithParams ("parameters", "<PARAM id=\"hiss\" value=\"55\"/>"));
    EXPECT_FLOAT_EQ (raw ("hiss"), 55.0f);
}

TEST_F (StateChunk, LengthBeyondTheBytesPresentParsesWhatIsThere)
{
    auto blob = blobWithParams ("PARAMETERS", "<PARAM id=\"hiss\" value=\"42\"/>");
    blob.setSize (blob.getSize() - 1); // no trailing zero
    auto* bytes = static_cast<char*> (blob.getData());
    const juce::uint32 hugeLength = 100000;
    std::memcpy (bytes + 4, &hugeLength, 4);

    restore (blob);
    EXPECT_FLOAT_EQ (raw ("hiss"), 42.0f);
}

TEST_F (StateChunk, InvalidBlobsChangeNothing)
{
    set ("age", 12.0f);
    const auto before = allValues();
    const auto valid = blobWithParams ("PARAMETERS", "<PARAM id=\"age\" value=\"99\"/>");

    auto withBytes = [&] (std::function<void (char*)> edit)
    {
        auto blob = valid;
        edit (static_cast<char*> (blob.getData()));
        return blob;
    };

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", withBytes ([] (char* b) { b[0] = 'X'; }) },
        { "length zero", withBytes ([] (char* b) { std::memset (b + 4, 0, 4); }) },
        { "length with top bit", withBytes ([] (char* b) { b[7] = (char) 0x80; }) },
        { "malformed xml", blobWithText ("<PARAMETERS><PARAM id=\"age\" value=\"99/></PARAMETERS>") },
        { "not xml", blobWithText ("hello") },
        { "other root", blobWithParams ("STATE", "<PARAM id=\"age\" value=\"99\"/>") },
    };

    for (const auto& [name, blob] : cases)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (allValues(), before) << name;
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues(), before);
}
