// libFuzzer target: arbitrary bytes handed to setStateInformation as the host's state chunk.
// libFuzzer itself watches for crashes and hangs; each input is also held to these properties:
//  - a chunk that fails the checks leaves every parameter exactly as it was;
//  - after a chunk that passes them, every parameter lies inside its range and exactly on its step
//    grid, reports exactly the normalised form of that value, and the state saves again as a chunk
//    that passes them, naming every parameter.
// A broken property aborts, so libFuzzer keeps the input as a crash.
#include "common/SafeXmlText.h"
#include "plugin/TaveluneAudioProcessor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include <iconv.h>

namespace
{
constexpr juce::uint32 kMagic = 0x21324356; // "VC2!"
constexpr int kHeaderBytes = 8;
constexpr long kMaxElements = 512; // as many as the processor reads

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

// How many '<' an element is saved with: one without child elements, two (start and end tag) with
// them, and those of its child elements. Text is not kept.
long lessThanSignsWhenSaved (const juce::XmlElement& element, int addedChildren)
{
    long count = 0;
    int children = addedChildren;

    for (auto* child : element.getChildIterator())
    {
        if (! child->isTextElement())
        {
            count += lessThanSignsWhenSaved (*child, 0);
            ++children;
        }
    }

    return count + addedChildren + (children == 0 ? 1 : 2);
}

// A parameter tree whose state saves as a chunk that the processor reads again: the declaration,
// the tree, and a child for each parameter that it names nowhere, within the count of '<'.
bool isParameterTree (const juce::XmlElement* xml, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS"))
        return false;

    for (auto* child : xml->getChildIterator())
        if (repeatsAnAttribute (*child))
            return false;

    int missing = 0;

    for (auto* parameter : parameters)
        if (xml->getChildByAttribute ("id", dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID()) == nullptr)
            ++missing;

    return 1 + lessThanSignsWhenSaved (*xml, missing) <= kMaxElements;
}

// The checks a chunk must pass to change anything: more than 8 bytes, the magic, a length that is
// positive as a signed number, and text (as much of it as is there) that is well-formed UTF-8 (as
// the C library's converter judges it, apart from the processor's own check), that JUCE's XML
// reader can take safely, and that parses as XML whose root is "PARAMETERS" in any letter case,
// with no child repeating an attribute, and whose state would save as a chunk holding no more '<'
// than the processor reads.
bool passesTheChecks (const uint8_t* data, size_t size, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    if (size <= (size_t) kHeaderBytes || readLittleEndian32 (data) != kMagic)
        return false;

    const auto length = (juce::int32) readLittleEndian32 (data + 4);

    if (length <= 0)
        return false;

    const auto* text = reinterpret_cast<const char*> (data + kHeaderBytes);
    const auto textBytes = juce::jmin ((size_t) length, size - (size_t) kHeaderBytes);

    if (! isUtf8 (text, textBytes) || ! isSafeForXmlReader ({ text, textBytes }, kMaxElements))
        return false;

    return isParameterTree (juce::parseXML (juce::String::fromUTF8 (text, (int) textBytes)).get(), parameters);
}

struct Snapshot
{
    std::vector<float> normalised, raw;

    bool operator== (const Snapshot& other) const { return normalised == other.normalised && raw == other.raw; }
};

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

void checkSavesAgain (TaveluneAudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto* bytes = static_cast<const uint8_t*> (saved.getData());
    require (passesTheChecks (bytes, saved.getSize(), processor.getParameters()), "the restored state saves as a valid chunk");

    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    for (auto* parameter : processor.getParameters())
        require (xml->getChildByAttribute ("id", dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID()) != nullptr,
                 "the saved state names every parameter");
}
} // namespace

// JUCE is started once and left running: libFuzzer ends the program with exit(), after which a
// shutdown would find JUCE's own static objects already gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto& processor = processorAtTheStart (size);
    const auto before = takeSnapshot (processor);

    processor.setStateInformation (data, (int) size);

    if (! passesTheChecks (data, size, processor.getParameters()))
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

    checkSavesAgain (processor);
    return 0;
}
