// libFuzzer target: arbitrary bytes handed to setStateInformation as the host's state chunk, and as
// the whole chunk a host hands the built bundle, through JUCE's wrapper, which strips its trailer.
// libFuzzer itself watches for crashes and hangs; each input is also held to these properties:
//  - a chunk that fails the checks leaves every parameter exactly as it was;
//  - after a chunk that passes them, every parameter lies inside its range and exactly on its step
//    grid, reports exactly the normalised form of that value, and the state saves, byte for byte,
//    as the chunk's tree in which every child naming a parameter holds the value the parameter now
//    has (written as the value-tree state writes a value set directly), with a child added for
//    each parameter the chunk does not name; that chunk passes the checks again, naming every
//    parameter;
//  - through the bundle, a chunk whose trailer records a size that does not fit inside it, or holds
//    data JUCE's reader of it would trust to its harm, changes nothing (and, under the sanitizers,
//    nothing outside the chunk is read and no count overflows).
// A broken property aborts, so libFuzzer keeps the input as a crash.
#include "HostedComponent.h"
#include "common/SafeXmlText.h"
#include "plugin/JucePrivateData.h"
#include "plugin/StateChunkLimits.h"
#include "plugin/TaveluneAudioProcessor.h"
#include "plugin/ValueText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <iconv.h>

namespace
{
constexpr juce::uint32 kMagic = 0x21324356; // "VC2!"
constexpr int kHeaderBytes = 8;

void require (bool condition, const char* property)
{
    if (! condition)
    {
        std::fprintf (stderr, "state chunk property broken: %s\n", property);
        std::abort();
    }
}

juce::uint32 readLittleEndian32 (const uint8_t* bytes)
{
    return (juce::uint32) bytes[0] | (juce::uint32) bytes[1] << 8 | (juce::uint32) bytes[2] << 16
           | (juce::uint32) bytes[3] << 24;
}

// Well-formed UTF-8, as the C library's own converter judges it.
bool isUtf8 (const char* text, size_t size)
{
    const auto converter = ::iconv_open ("UTF-32LE", "UTF-8");
    auto* in = const_cast<char*> (text);
    size_t inLeft = size;
    bool wellFormed = true;

    while (inLeft > 0 && wellFormed)
    {
        char buffer[256];
        auto* out = buffer;
        size_t outLeft = sizeof (buffer);
        wellFormed = ::iconv (converter, &in, &inLeft, &out, &outLeft) != (size_t) -1 || errno == E2BIG;
    }

    ::iconv_close (converter);
    return wellFormed;
}

// Whether two attributes of the element give the same property: JUCE reads "base64:name" as "name"
// when its value decodes.
bool repeatsAnAttribute (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        auto name = element.getAttributeName (i);
        juce::MemoryBlock decoded;

        if (name.startsWith ("base64:") && decoded.fromBase64Encoding (element.getAttributeValue (i)))
            name = name.substring (7);

        if (names.contains (name))
            return true;

        names.add (name);
    }

    return false;
}

struct Snapshot
{
    std::vector<float> normalised, raw;

    bool operator== (const Snapshot& other) const { return normalised == other.normalised && raw == other.raw; }
};

// The chunk that the state restored from xml saves as. Each parameter takes the value of the last
// child naming it (the value-tree state binds that one), or its default when that child has none;
// text is read as readValueText reads it (no number, "nan" too, as 0). It stores that value as it
// would if it were set to it directly, and every child naming it holds the stored value, written as
// the value-tree state writes a value. A parameter that no child names keeps its value from
// before, in a child added at the end.
juce::MemoryBlock expectedSave (const juce::XmlElement& xml, const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                const Snapshot& before)
{
    auto tree = juce::ValueTree::fromXml (xml);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameters[i]);
        const auto names = [&] (const juce::ValueTree& child) { return child.getProperty ("id").toString() == ranged.getParameterID(); };
        juce::ValueTree last;

        for (const auto& child : tree)
            if (names (child))
                last = child;

        if (! last.isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", ranged.getParameterID(), nullptr);
            child.setProperty ("value", before.raw[(size_t) i], nullptr);
            tree.appendChild (child, nullptr);
            continue;
        }

        const auto value = last.hasProperty ("value") ? readValueText (last.getProperty ("value").toString())
                                                      : ranged.convertFrom0to1 (ranged.getDefaultValue());
        const auto stored = ranged.convertFrom0to1 (ranged.convertTo0to1 (value));

        for (auto child : tree)
            if (names (child))
                child.setProperty ("value", stored, nullptr);
    }

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), chunk);
    return chunk;
}

// The checks a chunk must pass to change anything: more than 8 bytes and no more than the size
// limit, the magic, a length that is positive as a signed number, and text (as much of it as is
// there) that is well-formed UTF-8 (as the C library's converter judges it, apart from the
// processor's own check), that JUCE's XML reader can take safely, and that parses as XML whose
// root is "PARAMETERS" in any letter case, with no child repeating an attribute, and whose state
// would save as a chunk within the size limit holding no more '<' than the processor reads.
bool passesTheChecks (const uint8_t* data, size_t size, const juce::Array<juce::AudioProcessorParameter*>& parameters,
                      const Snapshot& before)
{
    if (size <= (size_t) kHeaderBytes || size > (size_t) kMaxStateChunkBytes || readLittleEndian32 (data) != kMagic)
        return false;

    const auto length = (juce::int32) readLittleEndian32 (data + 4);

    if (length <= 0)
        return false;

    const auto* text = reinterpret_cast<const char*> (data + kHeaderBytes);
    const auto textBytes = juce::jmin ((size_t) length, size - (size_t) kHeaderBytes);

    if (! isUtf8 (text, textBytes) || ! isSafeForXmlReader ({ text, textBytes }, kMaxStateElements))
        return false;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) textBytes));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS"))
        return false;

    for (auto* child : xml->getChildIterator())
        if (repeatsAnAttribute (*child))
            return false;

    const auto saved = expectedSave (*xml, parameters, before);
    const auto* savedText = static_cast<const char*> (saved.getData()) + kHeaderBytes;
    return saved.getSize() <= (size_t) kMaxStateChunkBytes
           && std::count (savedText, savedText + saved.getSize() - kHeaderBytes, '<') <= kMaxStateElements;
}

Snapshot takeSnapshot (TaveluneAudioProcessor& processor)
{
    Snapshot s;

    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        s.normalised.push_back (ranged.getValue());
        s.raw.push_back (processor.apvts.getRawParameterValue (ranged.getParameterID())->load());
    }

    return s;
}

bool isInRangeAndOnGrid (const juce::NormalisableRange<float>& range, float value)
{
    return value >= range.start && value <= range.end // NaN fails here too
           && juce::exactlyEqual (value, range.snapToLegalValue (value));
}

// One processor for the whole run (building one per input would slow the run more than tenfold),
// put back before each input to the same start for the same input, so that a saved crash
// reproduces: a fresh parameter tree, and every parameter anywhere in its range as the input's
// size decides. Never destroyed: libFuzzer ends the program with exit().
TaveluneAudioProcessor& processorAtTheStart (size_t size)
{
    static auto* processor = new TaveluneAudioProcessor();
    static const auto freshTree = processor->apvts.copyState();

    processor->apvts.replaceState (freshTree.createCopy());
    juce::Random random ((juce::int64) size);

    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    return *processor;
}

// After a chunk that passed the checks: the state saves as expected, and as a chunk that passes
// them again, naming every parameter.
void checkSavesAsExpected (TaveluneAudioProcessor& processor, const uint8_t* data, size_t size, const Snapshot& before)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    require (saved == expectedSave (*xml, processor.getParameters(), before),
             "the state saves as the chunk's tree holding every parameter's value as stored");

    const auto* bytes = static_cast<const uint8_t*> (saved.getData());
    require (passesTheChecks (bytes, saved.getSize(), processor.getParameters(), takeSnapshot (processor)),
             "the restored state saves as a valid chunk");

    const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    for (auto* parameter : processor.getParameters())
        require (savedXml->getChildByAttribute ("id", dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID()) != nullptr,
                 "the saved state names every parameter");
}
// JUCE's wrapper ends the chunks it saves with eight zero bytes, its own data, that data's 64-bit
// size and "JUCEPrivateData". Whether a chunk ends with the identifier and a size that leaves no
// room inside the chunk for the rest, or data that JUCE's reader of it would trust to its harm.
bool trailerIsBroken (const uint8_t* data, size_t size)
{
    static constexpr char identifier[] = "JUCEPrivateData";
    constexpr auto identifierBytes = sizeof (identifier) - 1, sizeBytes = sizeof (uint64_t);

    if (size < identifierBytes + sizeBytes || std::memcmp (data + size - identifierBytes, identifier, identifierBytes) != 0)
        return false;

    uint64_t recorded = 0;
    std::memcpy (&recorded, data + size - identifierBytes - sizeBytes, sizeBytes);

    if (size < identifierBytes + 2 * sizeBytes || recorded > size - identifierBytes - 2 * sizeBytes)
        return true;

    return ! isSafeJucePrivateData (data + size - identifierBytes - sizeBytes - recorded, (size_t) recorded);
}

// Loaded before the run starts, so that libFuzzer counts the module's coverage from the first input.
HostedComponent& hostedComponent()
{
    static auto& hosted = *new HostedComponent();
    return hosted;
}

// The input as the host's whole chunk, restored through the bundle's component from the same start
// every time.
void checkTheHostsRestore (const uint8_t* data, size_t size)
{
    auto& hosted = hostedComponent();
    static const auto fresh = hosted.saveState();

    hosted.restoreState (fresh.data(), fresh.size());
    hosted.restoreState (data, size);

    if (trailerIsBroken (data, size))
        require (hosted.saveState() == fresh, "a chunk whose trailer is broken changes nothing");
}
} // namespace

// JUCE is started once and left running: libFuzzer ends the program with exit(), after which a
// shutdown would find JUCE's own static objects already gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    hostedComponent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    checkTheHostsRestore (data, size);

    auto& processor = processorAtTheStart (size);
    const auto before = takeSnapshot (processor);

    processor.setStateInformation (data, (int) size);

    if (! passesTheChecks (data, size, processor.getParameters(), before))
    {
        require (takeSnapshot (processor) == before, "an invalid chunk leaves every parameter as it was");
        return 0;
    }

    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto raw = processor.apvts.getRawParameterValue (ranged.getParameterID())->load();
        require (isInRangeAndOnGrid (ranged.getNormalisableRange(), raw), "every parameter in its range, on its grid");
        require (juce::exactlyEqual (ranged.getValue(), ranged.convertTo0to1 (raw)), "every parameter reports the value it holds");
    }

    checkSavesAsExpected (processor, data, size, before);
    return 0;
}
