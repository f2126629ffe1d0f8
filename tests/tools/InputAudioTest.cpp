// Input a render cannot read whole is refused, and so is anything but a regular file, at once; mono
// is fed to both of the plug-in's inputs.
#include "tests/tools/HarnessFixture.h"

#include <functional>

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

// What a command reads must be a regular file. A FIFO is opened without blocking, so one that no
// program writes to cannot hold the command; it, a folder, a device and a socket are each named in
// one line, and nothing on disk changes.
TEST (InputAudio, AnInputThatIsNotARegularFileIsNamedAndRefused)
{
    struct Kind
    {
        const char* name;
        std::function<juce::File (const CaseFolder&)> make;
        const char* reason;
    };

    const Kind kinds[] = {
        { "FIFO", [] (auto& folder) { makeFifo (folder / "thing"); return folder / "thing"; }, "it is a FIFO" },
        { "folder", [] (auto& folder) { (folder / "thing").createDirectory(); return folder / "thing"; }, "it is a folder" },
        { "device", [] (auto&) { return juce::File ("/dev/null"); }, "it is a device" },
        { "socket", [] (auto& folder) { makeSocket (folder / "thing"); return folder / "thing"; }, "it is a socket" },
    };

    struct Reader
    {
        const char* name;
        std::function<juce::StringArray (const CaseFolder&, const juce::String& path)> command;
        const char* what;
    };

    const Reader readers[] = {
        { "render's input", [] (auto& folder, auto& path)
          { return juce::StringArray { "render", bundle(), path, (folder / "out.wav").getFullPathName() }; }, "input file" },
        { "render's --state", [] (auto& folder, auto& path)
          { return juce::StringArray { "render", bundle(), (folder / "in.wav").getFullPathName(),
                                       (folder / "out.wav").getFullPathName(), "--state", path }; }, "state file" },
        { "state --load", [] (auto&, auto& path) { return juce::StringArray { "state", bundle(), "--load", path }; }, "state file" },
    };

    // A FIFO that nothing writes to would hold a command that waits on it for ever.
    constexpr int kLongestRunMs = 30000;

    for (const auto& reader : readers)
    {
        for (const auto& kind : kinds)
        {
            const auto caseName = juce::String (reader.name) + ", a " + kind.name;
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.1);
            const auto path = kind.make (folder).getFullPathName();
            const auto before = folderContents (folder.get());

            const auto run = runHarness (reader.command (folder, path), {}, kLongestRunMs);

            EXPECT_EQ (run.exitCode, 1) << caseName << "\n" << run.output;
            const auto errors = errorLinesOf (run.output);
            ASSERT_EQ (errors.size(), 1) << caseName << "\n" << run.output;
            EXPECT_EQ (errors[0], "tavelune-host: cannot read " + juce::String (reader.what) + " " + path + ": " + kind.reason) << caseName;
            EXPECT_EQ (folderContents (folder.get()), before) << caseName;
        }
    }
}

// A WAV whose data chunk comes before its format chunk: JUCE's reader would take it as holding no
// frames, and the render would write an empty file; other programs refuse it, and so does a render.
TEST (InputAudio, DataBeforeItsFormatIsRefused)
{
    const auto chunk = [] (const char* id, const juce::MemoryBlock& body)
    {
        juce::MemoryOutputStream out;
        out.write (id, 4);
        out.writeInt ((int) body.getSize());
        out.write (body.getData(), body.getSize());
        return out.getMemoryBlock();
    };

    juce::MemoryOutputStream format; // PCM, mono, 48 kHz, 16-bit
    format.writeShort (1);
    format.writeShort (1);
    format.writeInt (48000);
    format.writeInt (96000);
    format.writeShort (2);
    format.writeShort (16);

    juce::MemoryBlock samples (4800 * 2, true);

    struct Case { const char* name; juce::StringArray chunks; bool refused; };
    const Case cases[] = {
        { "data, then fmt", { "data", "fmt " }, true },
        { "LIST, data, then fmt", { "LIST", "data", "fmt " }, true },
        { "LIST, fmt, then data, as they should be", { "LIST", "fmt ", "data" }, false },
    };

    for (const auto& c : cases)
    {
        const CaseFolder folder;
        juce::MemoryOutputStream body;
        body.write ("WAVE", 4);

        for (const auto& id : c.chunks)
            body << chunk (id.toRawUTF8(), id == "data" ? samples : id == "fmt " ? format.getMemoryBlock() : juce::MemoryBlock ("INFO", 4));

        const auto input = folder / "in.wav";
        {
            juce::FileOutputStream file (input);
            file.write ("RIFF", 4);
            file.writeInt ((int) body.getDataSize());
            file << body.getMemoryBlock();
        }

        const auto before = folderContents (folder.get());
        const auto run = runHarness ({ "render", bundle(), input.getFullPathName(), (folder / "out.wav").getFullPathName() });

        if (! c.refused)
        {
            EXPECT_EQ (run.exitCode, 0) << c.name << "\n" << run.output;
            EXPECT_TRUE (run.output.contains ("rendered 4800 samples")) << c.name << "\n" << run.output;
            continue;
        }

        EXPECT_EQ (run.exitCode, 1) << c.name << "\n" << run.output;
        const auto errors = errorLinesOf (run.output);
        ASSERT_EQ (errors.size(), 1) << c.name << "\n" << run.output;
        EXPECT_EQ (errors[0], "tavelune-host: cannot read audio from " + input.getFullPathName()
                                  + ": its data chunk comes before its format chunk") << c.name;
        EXPECT_EQ (folderContents (folder.get()), before) << c.name;
    }
}
