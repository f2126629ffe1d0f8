#include "plugin/StateChunkLimits.h"
#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace vst3test;

namespace
{
class HostState : public ::testing::Test
{
protected:
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();
    PluginInstance plugin { *factory };

    std::vector<char> save() { return plugin.saveState(); }
    void restore (const std::vector<char>& bytes) { plugin.restoreState (bytes); }

    void set (Vst::ParamID id, double normalised) { EXPECT_EQ (plugin.controller->setParamNormalized (id, normalised), kResultOk); }
    void set (const char* id, double normalised) { set (parameterIdFromText (id), normalised); }
    double get (Vst::ParamID id) { return plugin.controller->getParamNormalized (id); }
    double get (const char* id) { return get (parameterIdFromText (id)); }

    std::vector<double> allValues()
    {
        std::vector<double> values;
        for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            plugin.controller->getParameterInfo (i, info);
            values.push_back (plugin.controller->getParamNormalized (info.id));
        }
        return values;
    }

    void expectValues (const std::vector<double>& expected, const char* context)
    {
        const auto actual = allValues();
        ASSERT_EQ (actual.size(), expected.size()) << context;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-6) << context << ", parameter " << i;
    }
};

constexpr size_t kHeaderBytes = 8; // the magic, then the text's length

// A host chunk split into the processor's text and what follows the text (its zero and the
// framework's trailer), and put together again.
struct SplitChunk
{
    explicit SplitChunk (const std::vector<char>& chunk)
    {
        uint32 length = 0;
        std::memcpy (&length, chunk.data() + 4, 4);
        text.assign (chunk.data() + kHeaderBytes, length);
        rest.assign (chunk.begin() + (long) (kHeaderBytes + length), chunk.end());
    }

    // The text with the value of the child naming id replaced.
    void setValue (const std::string& id, const std::string& value)
    {
        const auto key = "id=\"" + id + "\" value=\"";
        const auto start = text.find (key) + key.size();
        text.replace (start, text.find ('"', start) - start, value);
    }

    // A child that the plug-in does not know, before the root's end tag, making the processor's
    // part (header, text and its zero) exactly blobBytes long.
    void padTo (size_t blobBytes)
    {
        const std::string start = "<NOTE v=\"", end = "\"/>";
        const auto padding = blobBytes - kHeaderBytes - 1 - text.size() - start.size() - end.size();
        text.insert (text.rfind ("</"), start + std::string (padding, 'x') + end);
    }

    std::vector<char> join() const
    {
        std::vector<char> chunk { 'V', 'C', '2', '!' };
        const auto length = (uint32) text.size();
        chunk.insert (chunk.end(), reinterpret_cast<const char*> (&length), reinterpret_cast<const char*> (&length) + 4);
        chunk.insert (chunk.end(), text.begin(), text.end());
        chunk.insert (chunk.end(), rest.begin(), rest.end());
        return chunk;
    }

    std::string text;
    std::vector<char> rest;
};
} // namespace

TEST_F (HostState, ChunkIsTheProcessorBlobFollowedByTheFrameworksTrailer)
{
    const auto bytes = save();
    ASSERT_GT (bytes.size(), 9u);
    EXPECT_EQ (std::memcmp (bytes.data(), "VC2!", 4), 0);

    uint32 length = 0;
    std::memcpy (&length, bytes.data() + 4, 4);
    ASSERT_LT (8 + length + 1, bytes.size());
    EXPECT_EQ (bytes[8 + length], 0);

    const std::string text (bytes.data() + 8, length);
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>", 0), 0u);

    const std::string trailerMagic = "JUCEPrivateData";
    EXPECT_EQ (std::string (bytes.end() - (long) trailerMagic.size(), bytes.end()), trailerMagic);
}

TEST_F (HostState, RoundTripRestoresEveryValueAndTheBypass)
{
    // Values on the parameters' step grids, so the host's values are the stored ones.
    set ("wowDepth", 0.2);
    set ("output", 0.5);
    set ("noiseMode", 1.0);
    set (kBypassId, 1.0);
    const auto expected = allValues();
    const auto saved = save();

    set ("wowDepth", 1.0);
    set ("output", 0.0);
    set ("noiseMode", 0.0);
    set (kBypassId, 0.0);
    restore (saved);

    expectValues (expected, "restored");
    EXPECT_EQ (get (kBypassId), 1.0);
}

// A switch that the host set in between (0.745 reads "On") reads exactly as restored afterwards.
TEST_F (HostState, RestoredSwitchReportsExactlyTheRestoredValue)
{
    const auto saved = save(); // noise on, as fresh: 1

    set ("noiseEnabled", 0.745);
    restore (saved);

    EXPECT_EQ (get ("noiseEnabled"), 1.0);
}

TEST_F (HostState, GarbageChunksChangeNothing)
{
    set ("age", 0.3);
    const auto before = allValues();
    auto valid = save();

    auto wrongMagic = valid;
    wrongMagic[0] = 'X';
    const std::vector<std::pair<const char*, std::vector<char>>> cases = {
        { "empty", {} },
        { "a few bytes", { 'V', 'C', '2' } },
        { "wrong magic", wrongMagic },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'h', 'o', 's', 't' } },
        { "zeros", std::vector<char> (64, 0) },
    };

    for (const auto& [name, bytes] : cases)
    {
        restore (bytes);
        expectValues (before, name);
    }
}

// The processor's part of a chunk is read up to a size limit, and a larger one is refused unread,
// whatever it holds: the framework hands it over whole up to 100 MB, and JUCE's XML reader takes
// time that grows with the square of the size for some texts.
TEST_F (HostState, ChunksLargerThanTheLimitChangeNothing)
{
    set ("age", 0.8);
    const SplitChunk saved (save()); // every parameter as saved, age at 80
    set ("age", 0.3);
    const auto before = allValues();

    struct Case { const char* name; size_t blobBytes; bool read; };
    const Case cases[] = {
        { "one byte over the limit", kMaxStateChunkBytes + 1, false },
        { "1 MiB",                   1 << 20,                 false },
        { "at the limit",            kMaxStateChunkBytes,     true },
    };

    for (const auto& c : cases)
    {
        auto chunk = saved;
        chunk.padTo (c.blobBytes);
        restore (chunk.join());

        if (c.read)
            EXPECT_FLOAT_EQ ((float) get ("age"), 0.8f) << c.name;
        else
            expectValues (before, c.name);
    }
}

// After a restore the next saved chunk holds each parameter's value as it now stands, byte for byte
// as the chunk of an instance whose values the host set directly. Restoring "hiss" 250.5 over a
// "hiss" at 100 used to save "250.5".
TEST_F (HostState, SavedChunkAfterARestoreIsTheOneSavedAfterSettingTheValues)
{
    struct Value { const char* id; const char* text; double normalised; };

    // Restored one after the other; parameters not named hold their default text.
    const std::vector<std::vector<Value>> rounds = {
        { { "hiss", "100", 1.0 }, { "noiseMode", "1", 1.0 } },
        { { "hiss", "250.5", 1.0 }, { "noiseMode", "0.6", 1.0 }, { "output", "0.04", 0.8 } },
        { { "noiseEnabled", "0.7", 1.0 }, { "wowDepth", "35.0000001", 0.35 }, { "mix", "1e400", 1.0 } },
        { { "noiseEnabled", "0.2", 0.0 }, { "wowDepth", "70.04", 0.7 }, { "mix", "nan", 0.0 } },
        { { "wowRate", "7.1e3999885559082", 1.0 }, { "age", "5e-99999999999", 0.0 } },
    };

    const SplitChunk fresh (save());

    for (size_t round = 0; round < rounds.size(); ++round)
    {
        PluginInstance reference { *factory };
        auto chunk = fresh;

        for (const auto& v : rounds[round])
        {
            chunk.setValue (v.id, v.text);
            reference.controller->setParamNormalized (parameterIdFromText (v.id), v.normalised);
        }

        restore (chunk.join());

        for (const auto& v : rounds[round])
            EXPECT_FLOAT_EQ ((float) get (v.id), (float) v.normalised) << "round " << round << ", " << v.id;

        const auto saved = save(), expected = reference.saveState();
        EXPECT_EQ (std::string (saved.begin(), saved.end()), std::string (expected.begin(), expected.end())) << "round " << round;
    }
}

// The framework's trailer ends with the size of its own data and "JUCEPrivateData". A size that
// does not fit inside the chunk (one flipped bit in a session file), or data that the framework's
// reader would trust to its harm, makes the whole chunk be ignored: nothing is read outside it, the
// state and the bypass stay as they were. Under AddressSanitizer a read outside the chunk stops the
// test.
TEST_F (HostState, ChunksWithABrokenTrailerChangeNothing)
{
    set ("age", 0.8);
    set (kBypassId, 1.0);
    const auto saved = save();
    set ("age", 0.3);
    set (kBypassId, 0.0);
    const auto before = allValues();
    const auto savedBefore = save();

    const std::string identifier = "JUCEPrivateData";
    const auto sizeField = saved.size() - identifier.size() - sizeof (uint64);
    uint64 realSize = 0;
    std::memcpy (&realSize, saved.data() + sizeField, sizeof (realSize));
    const uint64 largestThatFits = saved.size() - identifier.size() - 2 * sizeof (uint64);

    struct Case { const char* name; uint64 size; };
    const Case ignored[] = {
        { "one byte more than fits",   largestThatFits + 1 },
        { "100,000",                   100000 },
        { "0x7fffffff",                0x7fffffffu },
        { "2^32 - 100",                (1ull << 32) - 100 },
        { "2^32 - 600",                (1ull << 32) - 600 },
        { "2^32 - 10000",              (1ull << 32) - 10000 },
        { "the real size, bit 40 set", realSize | (1ull << 40) },
        { "2^63",                      1ull << 63 },
        { "2^64 - 1",                  ~0ull },
    };

    for (const auto& c : ignored)
    {
        auto chunk = saved;
        std::memcpy (chunk.data() + sizeField, &c.size, sizeof (c.size));
        restore (chunk);
        expectValues (before, c.name);
        EXPECT_TRUE (save() == savedBefore) << c.name;
    }

    // JUCE's reader of its own data trusts the counts in it: a child count near 2^31 overflows the
    // size of what it allocates. The whole chunk is ignored.
    const std::string hostileData ("JUCEPrivateData\0" "\x00" "\x04\xa8\x6c\x6c\x6c", 22);
    auto hostile = std::vector<char> (saved.begin(), saved.begin() + (long) (sizeField - realSize));
    hostile.insert (hostile.end(), hostileData.begin(), hostileData.end());
    const auto hostileSize = (uint64) hostileData.size();
    hostile.insert (hostile.end(), reinterpret_cast<const char*> (&hostileSize), reinterpret_cast<const char*> (&hostileSize) + 8);
    hostile.insert (hostile.end(), identifier.begin(), identifier.end());
    restore (hostile);
    expectValues (before, "private data with a child count near 2^31");
    EXPECT_TRUE (save() == savedBefore);

    // The largest size that fits is read, from inside the chunk.
    auto fits = saved;
    std::memcpy (fits.data() + sizeField, &largestThatFits, sizeof (largestThatFits));
    restore (fits);

    restore (saved);
    EXPECT_FLOAT_EQ ((float) get ("age"), 0.8f);
    EXPECT_EQ (get (kBypassId), 1.0);
}
