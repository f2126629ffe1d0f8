// The host harness against the built bundle: what it reports, what it renders, how it refuses bad input.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// One finished harness run: exit code, and stdout and stderr together.
struct Run
{
    int exitCode;
    juce::String output;
};

Run runHarness (const juce::StringArray& args)
{
    juce::StringArray command { TAVELUNE_HOST_TOOL };
    command.addArray (args);

    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start" };

    const auto output = process.readAllProcessOutput();
    // Waits at most a minute once the output has closed.
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

juce::String bundle() { return TAVELUNE_BUNDLE_DIR; }

juce::StringArray errorLinesOf (const juce::String& output)
{
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("tavelune-host: "))
            lines.add (line);
    return lines;
}

// Each test gets its own folder, at a unique temporary name, made in SetUp and removed with its
// contents in TearDown.
class Harness : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    // Members initialise in declaration order, so folderName must come before folder, which reads
    // it.
    juce::File folder = folderName.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // A 440 Hz sine at half scale in each channel, written as 24-bit WAV; samples are seconds
    // times rate, truncated.
    juce::File writeSine (const juce::String& name, int channels, double seconds, double rate = 48000.0)
    {
        const auto file = folder.getChildFile (name);
        const auto numSamples = (int) (seconds * rate);
        juce::AudioBuffer<float> buffer (channels, numSamples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) rate));

        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) channels, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
        return file;
    }

    // Null when the file is missing or not WAV; the reader owns the stream.
    std::unique_ptr<juce::AudioFormatReader> read (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }
};
} // namespace

TEST_F (Harness, InfoListsWhatTheHostSees)
{
    // info only inspects the bundle, so no folder content is involved.
    const auto run = runHarness ({ "info", bundle() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (auto expected : { "name: Tavelune", "vendor: Quillmere Audio", "version: 1.0.0",
                           "category: Fx|Distortion|Modulation", "input: Input (Stereo, 2 channels)",
                           "output: Output (Stereo, 2 channels)", "parameters: 12",
                           "Wow Rate\tdefault 1.20 (0.3731)\tcurrent 1.20", "Noise Mode\tdefault Continuous",
                           "Bypass" })
        EXPECT_TRUE (run.output.contains (expected)) << expected << "\n" << run.output;

    // The VST3 ID of "wowRate", derived from its ID text.
    EXPECT_TRUE (run.output.contains ("id 1529030175\tWow Rate")) << run.output;
}

TEST_F (Harness, RendersAWavThroughThePlugin)
{
    // 0.5 s of mono at 48000 Hz, 24000 samples.
    const auto input = writeSine ("in.wav", 1, 0.5);
    const auto output = folder.getChildFile ("out.wav");

    const auto run = runHarness ({ "render", bundle(), input.getFullPathName(), output.getFullPathName(),
                                   "--block", "256", "--set", "output=-6", "--set", "noiseMode=Triggered" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The render comes out as stereo, and keeps the input's length of 24000 samples and its 48 kHz
    // rate.
    auto reader = read (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 24000);
    EXPECT_EQ (reader->sampleRate, 48000.0);
}

TEST_F (Harness, StateSavedAndLoaded)
{
    const auto stateFile = folder.getChildFile ("state.bin");
    // Saving and loading are separate harness runs, so the value printed after load can only come
    // from the file.
    ASSERT_EQ (runHarness ({ "state", bundle(), "--save", stateFile.getFullPathName() }).exitCode, 0);
    EXPECT_GT (stateFile.getSize(), 0);

    const auto run = runHarness ({ "state", bundle(), "--load", stateFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Wow Depth: 35.0")) << run.output;
}

TEST_F (Harness, BadInputGetsOneErrorLineAndNoOutputFile)
{
    const auto input = writeSine ("in.wav", 2, 0.1);
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("not audio");
    const auto notPlugin = folder.getChildFile ("Fake.vst3");
    notPlugin.createDirectory();
    const auto output = folder.getChildFile ("out.wav");
    const auto unwritable = folder.getChildFile ("no such folder").getChildFile ("out.wav").getFullPathName();
    // A chunk in the processor's own format, not the host's state file, which the harness must
    // refuse.
    const auto savedProcessorBlob = folder.getChildFile ("blob.bin");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERS"), blob);
    savedProcessorBlob.replaceWithData (blob.getData(), blob.getSize());

    // exitCode 2 marks the usage and argument cases in the table, 1 the missing, unreadable or
    // unwritable files.
    struct Case { const char* name; juce::StringArray args; int exitCode; const char* message; };
    // 4294967808 is 2^32 + 512 and 4294991296 is 2^32 + 24000, values that read into 32 bits would
    // wrap to plausible ones and slip past a range check.
    const Case cases[] = {
        { "missing bundle", { "render", "/nonexistent/Tavelune.vst3", input.getFullPathName(), output.getFullPathName() }, 1, "no such bundle" },
        { "not a plug-in", { "render", notPlugin.getFullPathName(), input.getFullPathName(), output.getFullPathName() }, 1, "not a VST3 plug-in" },
        { "unreadable wav", { "render", bundle(), notAudio.getFullPathName(), output.getFullPathName() }, 1, "cannot read audio" },
        { "missing wav", { "render", bundle(), folder.getChildFile ("none.wav").getFullPathName(), output.getFullPathName() }, 1, "no such input file" },
        { "unknown parameter", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "warp=3" }, 2, "unknown parameter: warp" },
        { "value out of range", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "output=12" }, 2, "value out of range" },
        { "not a number", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "mix=lots" }, 2, "not a number" },
        { "bad choice", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "noiseMode=Sometimes" }, 2, "value out of range" },
        { "bad block size", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "0" }, 2, "--block" },
        { "block too large", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "65537" }, 2, "--block needs a whole number from 1 to 65536" },
        { "block that would wrap", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "4294967808" }, 2, "--block" },
        { "rate that would wrap", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--rate", "4294991296" }, 2, "--rate" },
        { "output not writable", { "render", bundle(), input.getFullPathName(), unwritable }, 1, "cannot write" },
        { "state not writable", { "state", bundle(), "--save", unwritable }, 1, "cannot write state file" },
        { "not a state file", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--state", notAudio.getFullPathName() }, 1, "not a state file" },
        { "the processor's blob, not the host's", { "state", bundle(), "--load", savedProcessorBlob.getFullPathName() }, 1, "not a state file" },
        { "unreadable state", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--state", "/nonexistent" }, 1, "cannot read state file" },
        { "unknown command", { "play", bundle() }, 2, "unknown command" },
        { "no arguments", {}, 2, "no command" },
    };

    // Each case needs its exit code and exactly one error line holding its message.
    for (const auto& c : cases)
    {
        const auto run = runHarness (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        const auto errorLines = errorLinesOf (run.output);
        ASSERT_EQ (errorLines.size(), 1) << c.name << "\n" << run.output;
        EXPECT_TRUE (errorLines[0].contains (c.message)) << c.name << "\n" << run.output;
        // The folder is shared by all cases, so an out.wav or .tmp file left by one case would
        // also show up under every later one.
        EXPECT_FALSE (output.exists()) << c.name;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp*").size(), 0) << c.name;
    }
}
