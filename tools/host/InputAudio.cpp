#include "InputAudio.h"

#include "HostCommands.h"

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
} // namespace

std::unique_ptr<juce::AudioFormatReader> openInputAudio (const juce::File& file)
{
    if (! file.existsAsFile())
        throw HostError ("no such input file: " + file.getFullPathName());

    auto fileStream = file.createInputStream();

    if (fileStream == nullptr)
        throw HostError ("cannot read audio from " + file.getFullPathName());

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
