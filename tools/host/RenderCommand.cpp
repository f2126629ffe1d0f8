/*
 * Renders an input WAV through a plug-in into a stereo 32-bit WAV, one block at a time. The output
 * is reserved before the plug-in loads. After loading, a state file is applied first and then the
 * --set values, so settings override the state. Each block is read, processed in place and
 * written, with stop signals checked between blocks and a progress line on stderr for long inputs.
 * The output is committed only after the writer is destroyed and its header written.
 */
#include "Arguments.h"
#include "HarnessDisplay.h"
#include "InputAudio.h"
#include "PluginLoader.h"
#include "shared/OutputFile.h"
#include "shared/StopSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
constexpr int kDefaultBlockSize = 512;
constexpr int kMaxBlockSize = 65536; // beyond what hosts ask for; the block's buffers are made in full
// Progress appears only for inputs longer than this at the render rate: 480000 samples at 48000 Hz
// is exactly 10 s and gets no line.
constexpr double kProgressAfterSeconds = 10.0;

// Splits each setting at its first "=": "gain=0.5=x" sets "gain" from the text "0.5=x". The ID is
// trimmed; the value is passed on as written. Settings apply in order, so a repeated ID keeps its
// last value.
void applySettings (juce::AudioPluginInstance& plugin, const juce::StringArray& settings)
{
    for (const auto& setting : settings)
    {
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();

        if (! setting.contains ("=") || id.isEmpty())
            throw UsageError ("--set needs ID=VALUE, not " + setting);

        setParameterFromText (findParameter (plugin, id), setting.fromFirstOccurrenceOf ("=", false, false));
    }
}

class ProgressLine
{
public:
    ProgressLine (juce::int64 totalSamples, double sampleRate)
        : total (totalSamples), enabled ((double) totalSamples / sampleRate > kProgressAfterSeconds) {}

    // A render that stops part way ends the line, so that its error gets a line of its own.
    ~ProgressLine()
    {
        if (lastTenth >= 0 && ! finished)
            std::cerr << "\n";
    }

    void update (juce::int64 done)
    {
        if (! enabled)
            return;

        // The jmax keeps an empty input from dividing by zero, and the product stays 64-bit until
        // the cast.
        const auto percent = (int) (100 * done / juce::jmax<juce::int64> (1, total));

        // Writes only when the tenth changes, so 37% then 41% prints once more. The first call
        // always prints, since lastTenth starts at -1, and "\r" overwrites the same line until the
        // end.
        if (percent / 10 != lastTenth)
        {
            lastTenth = percent / 10;
            finished = done >= total;
            std::cerr << "\rrendering " << percent << "%" << (finished ? "\n" : "") << std::flush;
        }
    }

private:
    juce::int64 total;
    bool enabled;
    // -1 means nothing was printed yet, so the destructor adds no newline.
    int lastTenth = -1;
    bool finished = false;
};
} // namespace

int runRenderCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, { "--rate", "--block", "--set", "--state" });

    if (arguments.positional.size() != 3)
        throw UsageError ("render takes a bundle, an input WAV and an output WAV");

    keepPluginAwayFromXServer();

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto inputFile = cwd.getChildFile (arguments.positional[1]);
    const auto stateFile = arguments.has ("--state") ? cwd.getChildFile (arguments.option ("--state")) : juce::File();

    auto reader = openInputAudio (inputFile);
    const auto fileRate = reader->sampleRate;
    // --rate defaults to the file's rate, truncated to an int. Another rate only relabels the
    // samples, as the closing message says.
    const auto sampleRate = (double) arguments.positiveIntOption ("--rate", (int) fileRate);
    const auto blockSize = arguments.positiveIntOption ("--block", kDefaultBlockSize, kMaxBlockSize);

    // Refused before the plug-in loads; the output's checks run again when it takes its place.
    OutputFile output (arguments.positional[2], {},
                       { { inputFile, "input" }, { stateFile, "state file" } });

    auto plugin = loadPlugin (arguments.positional[0], sampleRate, blockSize);

    if (arguments.has ("--state"))
        loadStateFile (*plugin, stateFile);

    applySettings (*plugin, arguments.settings);

    // Made after the output, so it goes first: its stream reports to the output.
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = output.createStream();
        juce::WavAudioFormat wav;
        // Until this succeeds, the writer does not own the stream, so on failure the unique_ptr
        // still deletes it.
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));

        if (writer == nullptr)
            throw HostError (output.cannotWrite ("no WAV writer for " + juce::String (sampleRate) + " Hz"));

        stream.release(); // the writer owns it now
    }

    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    ProgressLine progress (reader->lengthInSamples, sampleRate);

    for (juce::int64 position = 0; position < reader->lengthInSamples; position += blockSize)
    {
        stopIfAsked();

        // The last block may be short: 1000 samples with 512-sample blocks give 512, then 488.
        const auto count = (int) juce::jmin<juce::int64> (blockSize, reader->lengthInSamples - position);
        // With avoidReallocating set, shrinking the last block keeps the allocation made for the
        // full block size.
        buffer.setSize (2, count, false, false, true);
        reader->read (&buffer, 0, count, position, true, true);

        // A mono file feeds both inputs.
        if (reader->numChannels == 1)
            buffer.copyFrom (1, 0, buffer, 0, 0, count);

        // The MIDI buffer is never filled, so every block gets no events; the buffer is processed
        // in place and then written.
        plugin->processBlock (buffer, midi);

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, count))
            throw output.writeFailed();

        progress.update (position + count);
    }

    // Order matters: the header is written and the stream closed before commit puts the file in
    // place.
    plugin->releaseResources();
    writer.reset(); // writes the header, and closes the stream
    output.commit();

    std::cout << "rendered " << reader->lengthInSamples << " samples at " << sampleRate << " Hz to "
              << output.getPath().getFullPathName();

    if (! juce::approximatelyEqual (sampleRate, fileRate))
        std::cout << " (the input's " << fileRate << " Hz samples taken as " << sampleRate << " Hz, not resampled)";

    std::cout << "\n";
    return 0;
}
