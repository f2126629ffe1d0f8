#include "InputAudio.h"

#include "HostCommands.h"
#include "InputFile.h"

#include <cstring>

namespace
{
constexpr unsigned kMaxInputChannels = 2; // the plug-in's stereo input; mono feeds both

// A file's stream that remembers whether a read came up short: the reader asked for bytes past
// the file's end.
class ShortReadWatch final : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> sourceStream) : source (std::move (sourceStream)) {}

    int read (void* destination, int bytes) override
    {
        const auto got = source->read (destination, bytes);
        shortRead = shortRead || got < bytes;
        return got;
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    // Whether reading the frame at index came up short.
    bool frameIsMissing (juce::AudioFormatReader& reader, juce::int64 index)
    {
        juce::AudioBuffer<float> frame ((int) reader.numChannels, 1);
        shortRead = false;
        const auto read = reader.read (&frame, 0, 1, index, true, true);
        return shortRead || ! read;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    bool shortRead = false;
};

// How many frames from the start can be read in full, given that the last one cannot: a search
// for the first missing frame.
juce::int64 framesHeld (juce::AudioFormatReader& reader, ShortReadWatch& watch)
{
    juce::int64 held = 0, missing = reader.lengthInSamples - 1;

    while (missing - held > 0)
    {
        const auto middle = held + (missing - held) / 2;

        if (watch.frameIsMissing (reader, middle))
            missing = middle;
        else
            held = middle + 1;
    }

    return held;
}

// Whether a RIFF WAVE file holds its data chunk before its format chunk. JUCE's reader takes such
// a file as holding no frames, where other programs refuse it.
bool dataChunkComesFirst (juce::InputStream& stream)
{
    char header[12]; // "RIFF" or "RF64", the size, "WAVE"

    if (stream.read (header, 12) != 12 || (std::memcmp (header, "RIFF", 4) != 0 && std::memcmp (header, "RF64", 4) != 0)
        || std::memcmp (header + 8, "WAVE", 4) != 0)
        return false;

    char chunk[4];

    while (stream.read (chunk, 4) == 4)
    {
        const auto size = (juce::uint32) stream.readInt(); // little-endian, as RIFF's sizes are

        if (std::memcmp (chunk, "fmt ", 4) == 0)
            return false;

        if (std::memcmp (chunk, "data", 4) == 0)
            return true;

        if (! stream.setPosition (stream.getPosition() + size + (size & 1)))
            return false;
    }

    return false;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openInputAudio (const juce::File& file)
{
    if (! file.exists())
        throw HostError ("no such input file: " + file.getFullPathName());

    auto fileStream = openInputFile (file, "input file");

    if (dataChunkComesFirst (*fileStream))
        throw HostError ("cannot read audio from " + file.getFullPathName() + ": its data chunk comes before its format chunk");

    fileStream->setPosition (0);
    auto watchedStream = std::make_unique<ShortReadWatch> (std::move (fileStream));
    auto& watch = *watchedStream;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (watchedStream)));

    if (reader == nullptr || reader->numChannels == 0 || reader->sampleRate <= 0.0)
        throw HostError ("cannot read audio from " + file.getFullPathName());

    if (reader->numChannels > kMaxInputChannels)
        throw HostError (file.getFullPathName() + " has " + juce::String (reader->numChannels)
                         + " channels; the plug-in takes one or two");

    if (reader->lengthInSamples > 0 && watch.frameIsMissing (*reader, reader->lengthInSamples - 1))
        throw HostError ("input ends early: " + file.getFullPathName() + " holds "
                         + juce::String (framesHeld (*reader, watch)) + " of "
                         + juce::String (reader->lengthInSamples) + " frames");

    return reader;
}
