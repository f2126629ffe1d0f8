// setStateInformation of the real processor on the chunks that take JUCE's XML reader longest for
// their size, each as large as the processor accepts: how long a host restoring a session can be
// held up at most. The two shapes that grow with the square of their size are also run at sizes a
// host could hand over before chunks were limited (1 MiB, and 70,000 attribute names), which are
// now refused unread.
#include "plugin/StateChunkLimits.h"
#include "plugin/TaveluneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kFramingBytes = 9; // magic, length and the zero after the text
constexpr int kOneMebibyte = 1 << 20;
constexpr int kManyAttributeNames = 70000;
const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";

juce::MemoryBlock chunkWithText (const std::string& text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return chunk;
}

// The text of a chunk of chunkBytes: start, filler repeated as often as it fits, then pad to the
// size less end, then end.
std::string filledTo (int chunkBytes, std::string start, const std::string& filler, const std::string& end, char pad = 'x')
{
    const auto textBytes = (size_t) chunkBytes - kFramingBytes;

    while (start.size() + filler.size() + end.size() <= textBytes)
        start += filler;

    start.append (textBytes - end.size() - start.size(), pad);
    return start + end;
}

// Every parameter at its default, as the plug-in saves it, so that the chunks below are applied and
// not refused for saving larger than they are.
std::string parameterChildren()
{
    return R"(<PARAM id="age" value="50.0"/><PARAM id="hiss" value="15.0"/><PARAM id="hissAge" value="0.0"/>)"
           R"(<PARAM id="hissTone" value="70.0"/><PARAM id="mix" value="100.0"/><PARAM id="noiseEnabled" value="1.0"/>)"
           R"(<PARAM id="noiseMode" value="0.0"/><PARAM id="output" value="0.0"/><PARAM id="wowDepth" value="35.0"/>)"
           R"(<PARAM id="wowDrift" value="0.0"/><PARAM id="wowRate" value="1.200000047683716"/>)";
}

// As many open elements as the count of '<' allows, then an end tag that is never closed: each
// open element searches the rest of the text again for the end tag's '>'.
std::string openElementsThenUnclosedEndTag (int chunkBytes, const std::string& tailCharacter)
{
    std::string start;

    for (long i = 0; i < kMaxStateElements - 1; ++i)
        start += "<a>";

    return filledTo (chunkBytes, start + "</", tailCharacter, {}, 'y');
}

const std::string kAfterTheNames = ">" + parameterChildren() + "</PARAMETERS>";

// A root element with count distinct attribute names, the shortest first, handed over in falling
// order: JUCE keeps every name in one sorted array shared by the process, and each new name goes
// in at its front.
std::string attributeNames (int count)
{
    static const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> names;

    for (size_t length = 1; names.size() < (size_t) count; ++length)
    {
        std::vector<size_t> digits (length, 0);

        for (auto more = true; more && names.size() < (size_t) count;)
        {
            std::string name;
            for (auto d : digits)
                name += characters[d];
            names.push_back (name);

            // The next name of this length, as the next number in base 62.
            more = false;
            for (auto d = digits.rbegin(); d != digits.rend() && ! more; ++d)
                more = ++*d < characters.size() || (*d = 0, false);
        }
    }

    std::sort (names.rbegin(), names.rend());

    std::string text = kDeclaration + "<PARAMETERS";

    for (const auto& name : names)
        text += " " + name + "=\"\"";

    return text + kAfterTheNames;
}

// As many attribute names as fit in a chunk at the limit.
int attributeNamesAtTheLimit()
{
    int fits = 0, doesNotFit = kMaxStateChunkBytes;

    while (doesNotFit - fits > 1)
    {
        const auto count = (fits + doesNotFit) / 2;
        (attributeNames (count).size() + kFramingBytes <= (size_t) kMaxStateChunkBytes ? fits : doesNotFit) = count;
    }

    return fits;
}

// Restores the chunk in every iteration. Between iterations, untimed, a plain chunk with "age" at
// 12 lets go of what the last one held and JUCE's pool of names forgets it, so that every iteration
// meets the chunk's names as new. The counter "read" tells whether the chunk was applied ("age"
// back at 50) or refused.
void timeRestoring (benchmark::State& state, const juce::MemoryBlock& chunk)
{
    TaveluneAudioProcessor processor;
    auto plainText = kDeclaration + "<PARAMETERS>" + parameterChildren() + "</PARAMETERS>";
    plainText.replace (plainText.find ("50.0"), 4, "12.0");
    const auto plain = chunkWithText (plainText);
    auto read = false;

    processor.setStateInformation (plain.getData(), (int) plain.getSize());

    for (auto _ : state)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        state.PauseTiming();
        read = juce::exactlyEqual (processor.apvts.getRawParameterValue ("age")->load(), 50.0f);
        processor.setStateInformation (plain.getData(), (int) plain.getSize());
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();
    }

    state.counters["bytes"] = (double) chunk.getSize();
    state.counters["read"] = read ? 1.0 : 0.0;
}

void restoreUnclosedEndTag (benchmark::State& state)
{
    timeRestoring (state, chunkWithText (openElementsThenUnclosedEndTag ((int) state.range (0), "y")));
}

// The same with a tail of characters one to four bytes long, mixed so that the reader, decoding
// them one by one, cannot foresee the next one's length.
void restoreUnclosedEndTagOfMixedCharacters (benchmark::State& state)
{
    timeRestoring (state, chunkWithText (openElementsThenUnclosedEndTag ((int) state.range (0),
                                                                   "\xc3\xa9y\xf0\x9f\x8e\xb5\xe2\x82\xacyy\xc3\xa9\xe2\x82\xac")));
}

void restoreManyAttributeNames (benchmark::State& state)
{
    auto text = attributeNames ((int) state.range (0));

    // Spaces before the end of the tag fill the chunk up to the limit.
    const auto limitText = (size_t) kMaxStateChunkBytes - kFramingBytes;
    if (text.size() < limitText)
        text.insert (text.size() - kAfterTheNames.size(), limitText - text.size(), ' ');

    timeRestoring (state, chunkWithText (text));
}

// One attribute value of character references, each read and appended on its own.
void restoreAttributeValueOfReferences (benchmark::State& state)
{
    const auto text = filledTo ((int) state.range (0), kDeclaration + "<PARAMETERS>" + parameterChildren() + "<NOTE v=\"",
                                "&#x10FFFF;", "\"/></PARAMETERS>");
    timeRestoring (state, chunkWithText (text));
}

// Text between elements made of references.
void restoreTextOfReferences (benchmark::State& state)
{
    const auto text = filledTo ((int) state.range (0), kDeclaration + "<PARAMETERS>" + parameterChildren() + "<NOTE>",
                                "&lt;", "</NOTE></PARAMETERS>");
    timeRestoring (state, chunkWithText (text));
}

// As many children as the count of '<' allows, each with a long attribute.
void restoreManyChildren (benchmark::State& state)
{
    const auto chunkBytes = (int) state.range (0);
    const auto children = (int) kMaxStateElements - 14; // less the declaration, the root's two tags and the parameters
    std::string text = kDeclaration + "<PARAMETERS>" + parameterChildren();
    const auto perChild = (chunkBytes - kFramingBytes - (int) text.size() - 20) / children - 12; // 12: the rest of a child

    for (int i = 0; i < children; ++i)
        text += "<N" + std::to_string (i) + " v=\"" + std::string ((size_t) perChild, 'x') + "\"/>";

    timeRestoring (state, chunkWithText (filledTo (chunkBytes, text, " ", "</PARAMETERS>")));
}

// Nesting as deep as the count of '<' allows with every element closed, around a long value.
void restoreDeepNesting (benchmark::State& state)
{
    const auto levels = (kMaxStateElements - 4 - 11) / 2; // two '<' per level
    std::string open, close;

    for (long i = 0; i < levels; ++i)
    {
        open += "<a>";
        close += "</a>";
    }

    const auto text = filledTo ((int) state.range (0), kDeclaration + "<PARAMETERS>" + parameterChildren() + open + "<b v=\"", "x",
                                "\"/>" + close + "</PARAMETERS>");
    timeRestoring (state, chunkWithText (text));
}

// A child whose tag name takes the whole chunk.
void restoreLongName (benchmark::State& state)
{
    const auto text = filledTo ((int) state.range (0), kDeclaration + "<PARAMETERS>" + parameterChildren() + "<n", "n",
                                "/></PARAMETERS>");
    timeRestoring (state, chunkWithText (text));
}

// A chunk as the plug-in saves it, with a child it does not know filling the rest.
void restoreSavedStateWithNote (benchmark::State& state)
{
    const auto text = filledTo ((int) state.range (0), kDeclaration + "<PARAMETERS>" + parameterChildren() + "<NOTE v=\"",
                                "x", "\"/></PARAMETERS>");
    timeRestoring (state, chunkWithText (text));
}
// A fixed number of restores: a refused chunk takes microseconds, and the untimed work between
// restores would otherwise run for each of the millions of iterations that would take.
void restoreRuns (benchmark::internal::Benchmark* benchmark)
{
    benchmark->Iterations (30)->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (restoreUnclosedEndTag)->Arg (kMaxStateChunkBytes)->Arg (kOneMebibyte)->Apply (restoreRuns);
BENCHMARK (restoreUnclosedEndTagOfMixedCharacters)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
BENCHMARK (restoreManyAttributeNames)->Arg (attributeNamesAtTheLimit())->Arg (kManyAttributeNames)->Apply (restoreRuns);
BENCHMARK (restoreAttributeValueOfReferences)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
BENCHMARK (restoreTextOfReferences)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
BENCHMARK (restoreManyChildren)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
BENCHMARK (restoreDeepNesting)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
BENCHMARK (restoreLongName)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
BENCHMARK (restoreSavedStateWithNote)->Arg (kMaxStateChunkBytes)->Apply (restoreRuns);
