// The built Tavelune.vst3, loaded by the host harness, renders a test signal as worn tape.
#include "plugin/engine/EngineTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 44100.0;

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), kRate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release(); // the writer owns it now
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// Runs the harness; returns its exit code and leaves its output in `log`.
int runHost (const juce::StringArray& arguments, juce::String& log)
{
    juce::ChildProcess host;
    juce::StringArray command { TAVELUNE_HOST_TOOL };
    command.addArray (arguments);

    if (! host.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    log = host.readAllProcessOutput();
    return host.waitForProcessToFinish (60000) ? (int) host.getExitCode() : -1;
}
} // namespace

TEST (HostRender, TheBuiltPlugInSoundsLikeTape)
{
    // Half a second of silence, then a second of broadband signal.
    const int silence = (int) (kRate / 2), burst = (int) kRate;
    juce::AudioBuffer<float> input (2, silence + burst);
    input.clear();
    const auto noise = whiteNoise (2, burst, 0.5f);
    input.copyFrom (0, silence, noise, 0, 0, burst);
    input.copyFrom (1, silence, noise, 1, 0, burst);

    juce::TemporaryFile inputFile (".wav"), outputFile (".wav");
    writeWav (inputFile.getFile(), input);

    // No sweep, so the delay stands at 6 ms; every other parameter at its default (noise on).
    juce::String log;
    ASSERT_EQ (runHost ({ "render", TAVELUNE_BUNDLE_DIR, inputFile.getFile().getFullPathName(),
                          outputFile.getFile().getFullPathName(), "--set", "wowDepth=0" }, log), 0) << log;

    const auto output = readWav (outputFile.getFile());
    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    // Hiss in the silence: default level 15%, about -68 dBFS.
    const auto hiss = rms (output, 0, 4410, silence - 4410);
    EXPECT_GT (hiss, 1e-4f);
    EXPECT_LT (hiss, 2e-3f);

    // The signal comes out 6 ms (264.6 samples) late, at about its own level.
    juce::AudioBuffer<float> inBurst (2, burst), outBurst (2, burst);
    for (int c = 0; c < 2; ++c)
    {
        inBurst.copyFrom (c, 0, input, c, silence, burst);
        outBurst.copyFrom (c, 0, output, c, silence, burst);
    }

    EXPECT_NEAR (bestLag (inBurst, outBurst, 600), 265, 1);
    EXPECT_NEAR (rms (outBurst, 0, burst / 2, burst / 2) / rms (inBurst, 0, burst / 2, burst / 2), 1.0f, 0.25f);
}
