// The host harness against the built bundle: what it reports, what it renders, how it refuses bad input.
#include "tests/tools/HarnessFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The fixture gives each test a folder of its own, and the helpers below write and read files
// inside it by name.
class Harness : public ::testing::Test
{
protected:
    CaseFolder caseFolder;
    // The initialiser reads caseFolder, so this member must stay declared after it: members are
    // built in declaration order, and swapping them would call get() on an object not yet built.
    juce::File folder = caseFolder.get();

    // Takes a file name rather than a File and writes it into the case's folder, at the free
    // function's default of 24-bit PCM.
    juce::File writeSine (const juce::String& name, int channels, double seconds, double rate = 48000.0)
    {
        // The leading :: selects the free function from the fixture header. Without it, name
        // lookup would find this member, which takes a name and not a File.
        return ::writeSine (folder.getChildFile (name), channels, seconds, rate);
    }

    // The tests assert that the reader is not null before they use its fields.
    std::unique_ptr<juce::AudioFormatReader> read (const juce::File& file) { return readWav (file); }
};
} // namespace

TEST_F (Harness, InfoListsWhatTheHostSees)
{
    // Only the bundle is named, so the harness loads the plug-in with nothing set and reports its
    // defaults.
    const auto run = runHarness ({ "info", bundle() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Each expected text is looked for as a substring, so the lines may come in any order with
    // others between them. The version is spliced in from JucePlugin_VersionString by
    // string-literal concatenation, so the check follows the build's version.
    for (auto expected : { "name: Tavelune", "vendor: Quillmere Audio", "version: " JucePlugin_VersionString,
                           "category: Fx|Distortion|Modulation", "input: Input (Stereo, 2 channels)",
                           "output: Output (Stereo, 2 channels)", "parameters: 12",
                           "\tdefault 1.20 (0.3731)\tcurrent 1.20", "Noise Mode\tVST3 ID 1013561309\tdefault Continuous" })
        EXPECT_TRUE (run.output.contains (expected)) << expected << "\n" << run.output;

    // Each parameter's ID, which --set takes, beside its name, then its VST3 ID: for "wowRate" the
    // number derived from its ID text, for the host's bypass switch the four characters "byps".
    const char* const idsAndNames[] = { "0\twowRate\tWow Rate\tVST3 ID 1529030175", "1\twowDepth\tWow Depth\t",
                                        "2\twowDrift\tWow Drift\t", "3\thiss\tNoise\t", "4\thissTone\tNoise Tone\t",
                                        "5\thissAge\tNoise Wear\t", "6\tnoiseEnabled\tNoise Enabled\t",
                                        "7\tnoiseMode\tNoise Mode\t", "8\tage\tAge\t", "9\tmix\tMix\t",
                                        "10\toutput\tOutput\t", "11\tbyps\tBypass\tVST3 ID 1652125811" };

    // The two leading spaces anchor each index at the start of its indented field, so an entry for
    // index 1 cannot be matched by the tail of index 11.
    for (auto expected : idsAndNames)
        EXPECT_TRUE (run.output.contains (juce::String ("  ") + expected)) << expected << "\n" << run.output;
}

TEST_F (Harness, RendersAWavThroughThePlugin)
{
    // A mono input of 0.5 s at 48 kHz holds 24000 frames.
    const auto input = writeSine ("in.wav", 1, 0.5);
    const auto output = folder.getChildFile ("out.wav");

    // Each --set pairs a parameter ID with a value: a number in the parameter's units for output,
    // and a choice text for noiseMode.
    const auto run = runHarness ({ "render", bundle(), input.getFullPathName(), output.getFullPathName(),
                                   "--block", "256", "--set", "output=-6", "--set", "noiseMode=Triggered" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto reader = read (output);
    ASSERT_NE (reader, nullptr);
    // The input is mono, but the plug-in's output bus is stereo, so the file has two channels.
    EXPECT_EQ (reader->numChannels, 2u);
    // 24000 / 256 is 93.75 blocks, so the last block is partial. A length of exactly 24000 shows
    // it was neither dropped (23808) nor padded (24064).
    EXPECT_EQ (reader->lengthInSamples, 24000);
    EXPECT_EQ (reader->sampleRate, 48000.0);
}

TEST_F (Harness, StateSavedAndLoaded)
{
    const auto stateFile = folder.getChildFile ("state.bin");
    // The state is saved from a fresh instance with no --set, so the file holds the plug-in's
    // starting values.
    ASSERT_EQ (runHarness ({ "state", bundle(), "--save", stateFile.getFullPathName() }).exitCode, 0);
    EXPECT_GT (stateFile.getSize(), 0);

    const auto run = runHarness ({ "state", bundle(), "--load", stateFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // --load prints the loaded parameter values. One of them is checked, to show the saved file
    // was read back into the plug-in.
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
    // The parent folder does not exist, so any write to this path fails. The same path serves both
    // the render and the state cases.
    const auto unwritable = folder.getChildFile ("no such folder").getChildFile ("out.wav").getFullPathName();
    const auto savedProcessorBlob = folder.getChildFile ("blob.bin");
    juce::MemoryBlock blob;
    // copyXmlToBinary wraps valid XML in the processor's own binary form. It is still refused
    // because the harness's state file has a form of its own; see the case below that uses it.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERS"), blob);
    savedProcessorBlob.replaceWithData (blob.getData(), blob.getSize());

    // As the table shows, problems with files and their contents exit with 1, while problems with
    // the command line exit with 2.
    struct Case { const char* name; juce::StringArray args; int exitCode; const char* message; };
    // The two "would wrap" values are 2^32 plus a valid number: 4294967808 is 4294967296 + 512,
    // and 4294991296 is 4294967296 + 24000. If either were narrowed to 32 bits it would become an
    // acceptable block size or rate, so each must be refused as it is written.
    const Case cases[] = {
        { "missing bundle", { "render", "/nonexistent/Tavelune.vst3", input.getFullPathName(), output.getFullPathName() }, 1, "no such bundle" },
        { "not a plug-in", { "render", notPlugin.getFullPathName(), input.getFullPathName(), output.getFullPathName() }, 1, "not a VST3 plug-in" },
        { "unreadable wav", { "render", bundle(), notAudio.getFullPathName(), output.getFullPathName() }, 1, "cannot read audio" },
        { "missing wav", { "render", bundle(), folder.getChildFile ("none.wav").getFullPathName(), output.getFullPathName() }, 1, "no such input file" },
        { "unknown parameter", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "warp=3" }, 2, "unknown parameter: warp" },
        { "value out of range", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "output=12" }, 2, "value out of range" },
        { "not a number", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "mix=lots" }, 2, "not a number" },
        { "bad choice", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "noiseMode=Sometimes" }, 2,
          "Noise Mode takes Continuous or Triggered (or 0 to 1), not Sometimes" },
        { "bad switch", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--set", "noiseEnabled=maybe" }, 2,
          "Noise Enabled takes Off or On (or 0 to 1), not maybe" },
        { "bad block size", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "0" }, 2, "--block" },
        { "block too large", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "65537" }, 2, "--block needs a whole number from 1 to 65536" },
        { "block that would wrap", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "4294967808" }, 2, "--block" },
        { "rate that would wrap", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--rate", "4294991296" }, 2, "--rate" },
        { "output not writable", { "render", bundle(), input.getFullPathName(), unwritable }, 1, "cannot write" },
        { "state not writable", { "state", bundle(), "--save", unwritable }, 1, "cannot write state file" },
        { "not a state file", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--state", notAudio.getFullPathName() }, 1, "not a state file" },
        { "the processor's blob, not the host's", { "state", bundle(), "--load", savedProcessorBlob.getFullPathName() }, 1, "not a state file" },
        { "unreadable state", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--state", "/nonexistent" }, 1, "cannot read state file" },
        { "unknown command", { "play", bundle() }, 2, "unknown command: play; see tavelune-host --help" },
        { "no arguments", {}, 2, "no command given; see tavelune-host --help" },
        { "unknown option", { "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--speed", "2" }, 2,
          "unknown option: --speed; see tavelune-host --help" },
        { "option without its value", { "state", bundle(), "--save" }, 2, "option --save needs a value; see tavelune-host --help" },
        { "too few arguments", { "render", bundle(), input.getFullPathName() }, 2, "render takes a bundle, an input WAV and an output WAV; see" },
    };

    // One snapshot is taken for all cases. A file left behind by any case fails that case and
    // every case after it.
    const auto before = folderContents (folder);

    for (const auto& c : cases)
    {
        const auto run = runHarness (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        const auto errorLines = errorLinesOf (run.output);
        // Exactly one line starts with the tool's name. A second error line, or none at all, fails
        // the case.
        ASSERT_EQ (errorLines.size(), 1) << c.name << "\n" << run.output;
        EXPECT_TRUE (errorLines[0].contains (c.message)) << c.name << "\n" << run.output;
        // The output name is shared by every render case, so a file left by an earlier case would
        // also fail each later one.
        EXPECT_FALSE (output.exists()) << c.name;
        // The "*.tmp*" pattern catches a temporary file left beside the output by a write that
        // stopped part way.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp*").size(), 0) << c.name;
        EXPECT_EQ (folderContents (folder), before) << c.name;
        // The usage text is printed only for --help or -h, as HelpPrintsTheUsage checks.
        EXPECT_FALSE (run.output.contains ("usage:")) << c.name << ": the error stands alone\n" << run.output;
    }
}

// The argument lists include a bundle, input and state file that do not exist, placed before the
// flag. An exit of 0 shows that help is handled before any of them is checked.
TEST_F (Harness, HelpPrintsTheUsage)
{
    // Wherever it stands, before anything else is looked at.
    for (const juce::StringArray& args : { juce::StringArray { "--help" }, juce::StringArray { "-h" },
                                          juce::StringArray { "render", "--help" }, juce::StringArray { "info", "-h" },
                                          juce::StringArray { "render", "none.vst3", "none.wav", "out.wav", "-h" },
                                          juce::StringArray { "state", bundle(), "--load", "none", "-h" } })
    {
        const auto run = runHarness (args);
        EXPECT_EQ (run.exitCode, 0) << args.joinIntoString (" ") << "\n" << run.output;
        // Help is not an error, so no line starts with the tool's name.
        EXPECT_EQ (errorLinesOf (run.output).size(), 0) << run.output;

        for (auto expected : { "usage: tavelune-host info BUNDLE", "tavelune-host render BUNDLE IN.wav OUT.wav",
                               "tavelune-host state BUNDLE (--save FILE | --load FILE)", "tavelune-host window BUNDLE",
                               "without resampling the input" })
            EXPECT_TRUE (run.output.contains (expected)) << expected << "\n" << run.output;
    }
}

// What a command prints is part of its work: standard output that cannot be written fails it.
TEST (StandardOutput, OneThatCannotBeWrittenFailsTheCommand)
{
    // Each command runs in a fresh folder, and a state file is saved first so that --load has a
    // real file to read.
    for (const juce::String command : { "info", "state --load" })
    {
        const CaseFolder folder;
        const auto state = (folder / "state.bin").getFullPathName();
        ASSERT_EQ (runHarness ({ "state", bundle(), "--save", state }).exitCode, 0);

        Launch launch;
        // Every write to /dev/full fails with ENOSPC, which gives the "No space left on device"
        // text checked below. Standard error still goes to the pipe, so the error can be read.
        launch.standardOutput = "/dev/full";
        const auto run = runHarness (command == "info" ? juce::StringArray { "info", bundle() }
                                                       : juce::StringArray { "state", bundle(), "--load", state },
                                     launch);

        // The exit code is 1, the same as other failures to read or write a file.
        EXPECT_EQ (run.exitCode, 1) << command << "\n" << run.output;
        const auto errors = errorLinesOf (run.output);
        ASSERT_EQ (errors.size(), 1) << command << "\n" << run.output;
        EXPECT_EQ (errors[0], "tavelune-host: cannot write standard output: No space left on device") << command;
    }
}

// A value for --set is one whole number in the parameter's units: a text with anything more than
// that is refused and nothing is written. Every form of a number sets what its plain form sets.
TEST (Settings, AValueIsReadAsOneWholeNumber)
{
    // Exactly one of refusal and plainForm is set. A null refusal means the setting is accepted
    // and must render the same bytes as plainForm.
    struct Case { const char* setting; const char* refusal; const char* plainForm; };
    const Case cases[] = {
        { "age=--5", "not a number for Age: --5", nullptr },
        { "wowDepth=1.2.3", "not a number for Wow Depth: 1.2.3", nullptr },
        { "age=5-", "not a number for Age: 5-", nullptr },
        { "hiss=1e", "not a number for Noise: 1e", nullptr },
        { "mix=0x10", "not a number for Mix: 0x10", nullptr },
        { "output=nan", "not a number for Output: nan", nullptr },
        { "age=+50", nullptr, "age=50" },
        { "wowDepth=.5", nullptr, "wowDepth=0.5" },
        { "mix=1e1", nullptr, "mix=10" },
        { "output= -6.0 ", nullptr, "output=-6" },
    };

    // Each case has a folder of its own, so an out.wav from an accepted case cannot show up in a
    // refused case's snapshot.
    for (const auto& c : cases)
    {
        const CaseFolder folder;
        const auto input = writeSine (folder / "in.wav", 2, 0.1);
        const auto render = [&] (const juce::String& setting, const juce::File& output)
        {
            // Noise is switched off so the output depends only on the input and the settings,
            // which the byte-for-byte comparison below needs.
            return runHarness ({ "render", bundle(), input.getFullPathName(), output.getFullPathName(),
                                 "--set", "noiseEnabled=Off", "--set", setting });
        };

        const auto before = folderContents (folder.get());
        const auto run = render (c.setting, folder / "out.wav");

        // For example, "mix=1e1" must give the same file as "mix=10", and " -6.0 " with its spaces
        // the same as "-6".
        if (c.refusal == nullptr)
        {
            ASSERT_EQ (run.exitCode, 0) << c.setting << "\n" << run.output;
            ASSERT_EQ (render (c.plainForm, folder / "plain.wav").exitCode, 0) << c.plainForm;
            EXPECT_EQ (readFileBytes ((folder / "out.wav").getFullPathName().toStdString()),
                       readFileBytes ((folder / "plain.wav").getFullPathName().toStdString())) << c.setting;
            continue;
        }

        // A refused value exits with 2 like other command-line errors, prints one line, and leaves
        // the folder as it was, so no out.wav is written.
        EXPECT_EQ (run.exitCode, 2) << c.setting << "\n" << run.output;
        const auto errors = errorLinesOf (run.output);
        ASSERT_EQ (errors.size(), 1) << c.setting << "\n" << run.output;
        EXPECT_EQ (errors[0], "tavelune-host: " + juce::String (c.refusal)) << c.setting;
        EXPECT_EQ (folderContents (folder.get()), before) << c.setting;
    }
}

// --set finds a parameter by its ID or name whatever their letter case, and the value texts too:
// spelt either way, the same settings give the same samples, and other settings other samples.
TEST_F (Harness, SettingsMatchIdsAndNamesWhateverTheirCase)
{
    const auto input = writeSine ("in.wav", 2, 0.25);

    struct Case { const char* name; juce::StringArray settings; };
    // The four cases spell the same three settings differently. With noise off, all four must
    // render identical bytes.
    const Case cases[] = {
        { "IDs as written", { "--set", "noiseEnabled=Off", "--set", "output=-12", "--set", "wowDepth=80" } },
        { "IDs in other cases", { "--set", "NOISEENABLED=off", "--set", "Output=-12", "--set", "wowdepth=80" } },
        { "names in other cases", { "--set", "noise enabled=OFF", "--set", "OUTPUT=-12", "--set", "WOW DEPTH=80" } },
        { "names as written", { "--set", "Noise Enabled=Off", "--set", "Output=-12", "--set", "Wow Depth=80" } },
    };

    // first stays empty until the first case's file is loaded, so isEmpty marks that no case has
    // run yet. A rendered WAV is never empty, because it always holds at least a header.
    juce::MemoryBlock first;

    for (const auto& c : cases)
    {
        const auto output = folder.getChildFile (juce::String (c.name) + ".wav");
        juce::StringArray args { "render", bundle(), input.getFullPathName(), output.getFullPathName() };
        args.addArray (c.settings);
        const auto run = runHarness (args);
        ASSERT_EQ (run.exitCode, 0) << c.name << "\n" << run.output;

        juce::MemoryBlock samples;
        ASSERT_TRUE (output.loadFileAsData (samples)) << c.name;

        if (first.isEmpty())
            first = samples;
        else
            EXPECT_TRUE (samples == first) << c.name << " gave other samples";
    }

    // wowDepth is 20 here, not 80. Different bytes show the settings really reached the plug-in,
    // since otherwise the equality above would hold even if --set were ignored.
    const auto other = folder.getChildFile ("other.wav");
    ASSERT_EQ (runHarness ({ "render", bundle(), input.getFullPathName(), other.getFullPathName(), "--set", "noiseEnabled=Off",
                             "--set", "output=-12", "--set", "wowDepth=20" }).exitCode, 0);
    juce::MemoryBlock otherSamples;
    ASSERT_TRUE (other.loadFileAsData (otherSamples));
    EXPECT_FALSE (otherSamples == first) << "the settings changed nothing";
}

// --rate runs the plug-in at another rate and labels the output so; the samples are not resampled.
TEST_F (Harness, RateRelabelsTheInput)
{
    // 0.5 s at 48 kHz gives 24000 frames.
    const auto input = writeSine ("in.wav", 2, 0.5);
    const auto output = folder.getChildFile ("out.wav");

    const auto run = runHarness ({ "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--rate", "44100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The frame count stays 24000, so at 44100 Hz the file lasts 24000 / 44100, about 0.544 s
    // instead of 0.5 s.
    EXPECT_TRUE (run.output.contains ("rendered 24000 samples at 44100 Hz to " + output.getFullPathName()
                                      + " (the input's 48000 Hz samples taken as 44100 Hz, not resampled)")) << run.output;

    auto reader = read (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 24000);

    // At the file's own rate there is nothing to say.
    const auto same = runHarness ({ "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--rate", "48000" });
    ASSERT_EQ (same.exitCode, 0) << same.output;
    EXPECT_FALSE (same.output.contains ("resampled")) << same.output;
}
