// The demo signal tool: what it writes stays below full scale, and its arguments are checked.
#include "support/CaseFolder.h"
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
struct Run
{
    int exitCode;
    juce::String output;
};

Run runDemoSignal (const juce::StringArray& args)
{
    juce::StringArray command { TAVELUNE_DEMO_SIGNAL_TOOL };
    command.addArray (args);

    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start" };

    // Less the version line that a debug build of JUCE prints when it starts.
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (process.readAllProcessOutput()))
        if (! line.startsWith ("JUCE v"))
            lines.add (line);

    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), lines.joinIntoString ("\n") };
}

// -1 dBFS: room for the reconstruction between samples and for a player's resampling.
const float kCeiling = juce::Decibels::decibelsToGain (-1.0f);

class DemoSignal : public ::testing::Test
{
protected:
    CaseFolder caseFolder;
    const juce::File& folder = caseFolder.get();
};
} // namespace

// The tone's and the kick's peaks meet every 8 seconds (first at 3.5 s), so 32 seconds hold four
// of those meetings.
TEST_F (DemoSignal, StaysBelowFullScaleOverItsWholeLength)
{
    struct Case { juce::StringArray lengthArgument; double seconds; };

    for (const auto& [lengthArgument, seconds] : { Case { {}, 6.0 }, Case { { "32" }, 32.0 } })
    {
        SCOPED_TRACE (seconds);
        const auto file = folder.getChildFile ("demo.wav");
        juce::StringArray args { file.getFullPathName() };
        args.addArray (lengthArgument);

        const auto run = runDemoSignal (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->numChannels, 2u);
        ASSERT_EQ (reader->lengthInSamples, (juce::int64) (seconds * 48000.0));

        juce::Range<float> levels[2];
        reader->readMaxLevels (0, reader->lengthInSamples, levels, 2);

        for (const auto& level : levels)
        {
            EXPECT_LT (level.getEnd(), kCeiling);
            EXPECT_LT (-level.getStart(), kCeiling);
            // Still a demo at a sensible level, not silence.
            EXPECT_GT (level.getEnd(), 0.5f);
        }
    }
}

TEST_F (DemoSignal, HelpPrintsTheUsage)
{
    for (auto flag : { "--help", "-h" })
    {
        const auto run = runDemoSignal ({ flag });
        EXPECT_EQ (run.exitCode, 0) << flag;
        EXPECT_TRUE (run.output.startsWith ("usage: tavelune-demo-signal OUT.wav [SECONDS]")) << run.output;
        EXPECT_TRUE (run.output.contains ("above 0 and at most 600 (6 unless given)")) << run.output;
    }
}

// Each case in a folder of its own; file stands for demo.wav there.
TEST (DemoSignalArguments, ErrorsSayWhatIsWrongOnOneLineAndWriteNothing)
{
    const juce::String file = "<demo.wav>";
    const auto hint = " (--help shows the usage)";

    struct Case { juce::StringArray args; juce::String message; };
    const Case cases[] = {
        { {}, "no OUT.wav given" },
        { { file, "8", "extra" }, "too many arguments" },
        { { file, "abc" }, "SECONDS must be a number, not \"abc\"" },
        { { file, "5s" }, "SECONDS must be a number, not \"5s\"" },
        { { file, "nan" }, "SECONDS must be a number, not \"nan\"" },
        { { file, "0" }, "SECONDS must lie above 0 and at most 600, not 0" },
        { { file, "-3" }, "SECONDS must lie above 0 and at most 600, not -3" },
        { { file, "600.5" }, "SECONDS must lie above 0 and at most 600, not 600.5" },
        { { file, "inf" }, "SECONDS must lie above 0 and at most 600, not inf" },
        // The whole text must read as one decimal number.
        { { file, "0x10" }, "SECONDS must be a number, not \"0x10\"" },
        { { file, "1e" }, "SECONDS must be a number, not \"1e\"" },
        { { file, "1.2.3" }, "SECONDS must be a number, not \"1.2.3\"" },
        { { file, " 5" }, "SECONDS must be a number, not \" 5\"" },
        // An option is never taken as the output's name.
        { { "--version" }, "unknown option: --version" },
        { { "-o", file }, "unknown option: -o" },
    };

    for (const auto& [args, message] : cases)
    {
        const CaseFolder folder;
        auto argsHere = args;

        for (auto& arg : argsHere)
            arg = arg.replace (file, (folder / "demo.wav").getFullPathName());

        const auto run = runDemoSignal (argsHere);
        EXPECT_EQ (run.exitCode, 2) << argsHere.joinIntoString (" ");
        EXPECT_EQ (run.output.trimEnd(), "tavelune-demo-signal: " + message + hint);
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}
