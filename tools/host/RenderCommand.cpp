#include "Arguments.h"
#include "PluginLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
constexpr int kDefaultBlockSize = 512;
constexpr int kMaxBlockSize = 65536; // beyond what hosts ask for; the block's buffers are made in full
constexpr double kProgressAfterSeconds = 10.0;

std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file)
{
    if (! file.existsAsFile())
        throw HostError ("no such input file: " + file.getFullPathName());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->numChannels == 0 || reader->sampleRate <= 0.0)
        throw HostError ("cannot read audio from " + file.getFullPathName());

    return reader;
}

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

    void update (juce::int64 done)
    {
        if (! enabled)
            return;

        const auto percent = (int) (100 * done / juce::jmax<juce::int64> (1, total));

        if (percent / 10 != lastTenth)
        {
            lastTenth = percent / 10;
            std::cerr << "\rrendering " << percent << "%" << (done >= total ? "\n" : "") << std::flush;
        }
    }

private:
    juce::int64 total;
    bool enabled;
    int lastTenth = -1;
};
} // namespace

int runRenderCommand (const juce::StringArray& args)
{
    const Arguments arguments (args, { "--rate", "--block", "--set", "--state" });

    if (arguments.positional.size() != 3)
        throw UsageError ("render takes a bundle, an input WAV and an output WAV");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto inputFile = cwd.getChildFile (arguments.positional[1]);
    const auto outputFile = cwd.getChildFile (arguments.positional[2]);

    auto reader = openInput (inputFile);
    const auto sampleRate = (double) arguments.positiveIntOption ("--rate", (int) reader->sampleRate);
    const auto blockSize = arguments.positiveIntOption ("--block", kDefaultBlockSize, kMaxBlockSize);

    auto plugin = loadPlugin (arguments.positional[0], sampleRate, blockSize);

    if (arguments.has ("--state"))
        loadStateFile (*plugin, cwd.getChildFile (arguments.option ("--state")));

    applySettings (*plugin, arguments.settings);

    // The output goes to a temporary file beside the target and replaces it only when complete.
    juce::TemporaryFile temporary (outputFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            throw HostError ("cannot write " + outputFile.getFullPathName());

        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));

        if (writer == nullptr)
            throw HostError ("cannot write " + outputFile.getFullPathName());

        stream.release(); // the writer owns it now
    }

    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    ProgressLine progress (reader->lengthInSamples, sampleRate);

    for (juce::int64 position = 0; position < reader->lengthInSamples; position += blockSize)
    {
        const auto count = (int) juce::jmin<juce::int64> (blockSize, reader->lengthInSamples - position);
        buffer.setSize (2, count, false, false, true);
        reader->read (&buffer, 0, count, position, true, true);

        // A mono file feeds both inputs.
        if (reader->numChannels == 1)
            buffer.copyFrom (1, 0, buffer, 0, 0, count);

        plugin->processBlock (buffer, midi);

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, count))
            throw HostError ("cannot write " + outputFile.getFullPathName());

        progress.update (position + count);
    }

    plugin->releaseResources();
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        throw HostError ("cannot write " + outputFile.getFullPathName());

    std::cout << "rendered " << reader->lengthInSamples << " samples at " << sampleRate << " Hz to "
              << outputFile.getFullPathName() << "\n";
    return 0;
}
