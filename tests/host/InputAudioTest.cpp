// Input a render cannot read whole is refused; mono is fed to both of the plug-in's inputs.
#include "tests/host/HarnessFixture.h"

TEST (InputAudio, WhatCannotBeReadWholeIsRefused)
{
    struct Case
    {
        const char* name;
        int channels;
        int bits;
        juce::int64 keepDataBytes; // of the frames' bytes after the header; -1 keeps the whole file
        const char* message;   // after the input's path
    };

    // Files of 10 s at 48 kHz, cut within their frames.
    const Case cases[] = {
        { "cut short, mono 24-bit", 1, 24, 956, " holds 318 of 480000 frames" },
        { "cut short, stereo 16-bit", 2, 16, 956, " holds 239 of 480000 frames" },
        { "cut within the last frame", 2, 16, 480000 * 4 - 1, " holds 479999 of 480000 frames" },
        { "header alone", 1, 16, 0, " holds 0 of 480000 frames" },
        { "three channels", 3, 16, -1, " has 3 channels; the plug-in takes one or two" },
        { "six channels", 6, 24, -1, " has 6 channels; the plug-in takes one or two" },
    };

    for (const auto& c : cases)
    {
        const CaseFolder folder;
        const auto input = writeSine (folder / "in.wav", c.channels, 10.0, 48000.0, c.bits);

        if (c.keepDataBytes >= 0)
        {
            const auto headerBytes = input.getSize() - 480000 * c.channels * c.bits / 8;
            std::filesystem::resize_file (input.getFullPathName().toStdString(), (std::uintmax_t) (headerBytes + c.keepDataBytes));
        }

        const auto before = folderContents (folder.get());
        const auto run = runHarness ({ "render", bundle(), input.getFullPathName(), (folder / "out.wav").getFullPathName() });

        EXPECT_EQ (run.exitCode, 1) << c.name << "\n" << run.output;
        const auto errors = errorLinesOf (run.output);
        ASSERT_EQ (errors.size(), 1) << c.name << "\n" << run.output;
        const auto expected = (c.keepDataBytes >= 0 ? juce::String ("tavelune-host: input ends early: ") : juce::String ("tavelune-host: "))
                              + input.getFullPathName() + c.message;
        EXPECT_EQ (errors[0], expected) << c.name;
        EXPECT_EQ (folderContents (folder.get()), before) << c.name;
    }
}

// Mono stays mono: both inputs get its one channel, so the render equals that of the stereo file
// holding it twice. Without noise the plug-in's output is the same for the same input.
TEST (InputAudio, MonoFeedsBothInputs)
{
    const CaseFolder folder;
    const auto mono = writeSine (folder / "mono.wav", 1, 0.5);
    const auto stereo = writeSine (folder / "stereo.wav", 2, 0.5);

    for (const auto& input : { mono, stereo })
    {
        const auto run = runHarness ({ "render", bundle(), input.getFullPathName(),
                                       (folder / ("out-" + input.getFileName())).getFullPathName(), "--set", "noiseEnabled=Off" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const auto fromMono = readFileBytes ((folder / "out-mono.wav").getFullPathName().toStdString());
    const auto fromStereo = readFileBytes ((folder / "out-stereo.wav").getFullPathName().toStdString());
    ASSERT_FALSE (fromMono.empty());
    EXPECT_EQ (fromMono, fromStereo);

    auto reader = readWav (folder / "out-mono.wav");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
}
