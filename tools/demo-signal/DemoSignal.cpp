// tavelune-demo-signal OUT.wav [SECONDS]: a clean stereo test signal of tones, a chord and drum-like
// transients, the kind of material whose tape wear is easy to hear.
#include "shared/NumberText.h"
#include "shared/OutputFile.h"
#include "shared/StandardOutput.h"
#include "shared/StopSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

constexpr int kDefaultSeconds = 6;
constexpr int kMaxSeconds = 600;
constexpr int kSamplesBetweenStopChecks = 48000;

// The tone's peak (0.8 x 0.61) and the kick's (0.6) meet every 8 seconds and add up to 1.09; scaled
// by this, even that sum stays below -1 dBFS (0.891) and nothing is clipped on the way to the file.
constexpr double kMixLevel = 0.8;

const std::string kSecondsRange = "above 0 and at most " + std::to_string (kMaxSeconds);

const std::string kUsage =
    "usage: tavelune-demo-signal OUT.wav [SECONDS]\n"
    "Writes a clean 48 kHz stereo 24-bit WAV test signal: a chord, a plucked melody and drum-like hits.\n"
    "SECONDS: its length, a number " + kSecondsRange + " (" + std::to_string (kDefaultSeconds) + " unless given).\n";

float toneAt (double t)
{
    // A held chord (A minor) with a slow fade-in, and a plucked melody on top.
    const double chord[] = { 220.0, 261.63, 329.63 };
    double value = 0.0;
    for (auto f : chord)
        value += 0.12 * std::sin (kTwoPi * f * t);

    const double melody[] = { 659.25, 587.33, 523.25, 493.88, 440.0, 493.88, 523.25, 587.33 };
    const auto note = (size_t) std::fmod (t * 4.0, 8.0);
    const auto noteTime = std::fmod (t, 0.25);
    value += 0.25 * std::exp (-noteTime * 9.0) * std::sin (kTwoPi * melody[note] * t);

    return (float) (value * std::min (1.0, t * 4.0));
}

float transientAt (double t, juce::Random& random)
{
    // A kick on each beat and a noise burst between them.
    const auto beatTime = std::fmod (t, 0.5);
    const auto kick = 0.6 * std::exp (-beatTime * 25.0) * std::sin (kTwoPi * (55.0 + 90.0 * std::exp (-beatTime * 40.0)) * beatTime);
    const auto offTime = std::fmod (t + 0.25, 0.5);
    const auto snap = 0.25 * std::exp (-offTime * 60.0) * (random.nextFloat() * 2.0 - 1.0);
    return (float) (kick + snap);
}

int argumentError (const std::string& problem)
{
    std::cerr << "tavelune-demo-signal: " << problem << " (--help shows the usage)\n";
    return 2;
}

juce::AudioBuffer<float> makeSignal (double seconds)
{
    const auto numSamples = std::max (1, (int) (seconds * kSampleRate));
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (1234);

    for (int i = 0; i < numSamples; ++i)
    {
        if (i % kSamplesBetweenStopChecks == 0)
            stopIfAsked();

        const auto t = i / kSampleRate;
        const auto tone = toneAt (t);
        const auto hit = transientAt (t, random);
        buffer.setSample (0, i, (float) (kMixLevel * (0.8f * tone + hit)));
        buffer.setSample (1, i, (float) (kMixLevel * (0.8f * toneAt (t + 0.0003) + hit)));
    }

    return buffer;
}

void writeSignal (OutputFile& output, const juce::AudioBuffer<float>& buffer)
{
    juce::WavAudioFormat wav;
    auto stream = output.createStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), kSampleRate, 2, 24, {}, 0));

    if (writer == nullptr)
        throw ToolError (output.cannotWrite ("no WAV writer"));

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        throw output.writeFailed();

    // Going here, the writer writes the header and closes the stream.
}
} // namespace

int main (int argc, char** argv)
{
    catchStopSignals ("tavelune-demo-signal");

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            std::cout << kUsage;
            return 0;
        }
    }

    if (argc < 2)
        return argumentError ("no OUT.wav given");

    if (argc > 3)
        return argumentError ("too many arguments");

    if (argv[1][0] == '-')
        return argumentError ("unknown option: " + std::string (argv[1]));

    auto seconds = (double) kDefaultSeconds;

    if (argc == 3)
    {
        const auto parsed = parseNumber (argv[2]);

        if (! parsed.has_value())
            return argumentError ("SECONDS must be a number, not \"" + std::string (argv[2]) + "\"");

        if (! (*parsed > 0.0 && *parsed <= kMaxSeconds))
            return argumentError ("SECONDS must lie " + kSecondsRange + ", not " + std::string (argv[2]));

        seconds = *parsed;
    }

    try
    {
        // Refused before the signal is made; the checks run again when the file takes its place.
        OutputFile output (juce::String::fromUTF8 (argv[1]), {});
        writeSignal (output, makeSignal (seconds));
        output.commit();

        std::cout << output.getPath().getFullPathName() << "\n";
        finishStandardOutput();
        return 0;
    }
    catch (const Stopped& stop)
    {
        reportStop (stop);
        return stop.exitCode;
    }
    catch (const ToolError& error)
    {
        std::cerr << "tavelune-demo-signal: " << error.what() << "\n";
        return error.exitCode;
    }
}
