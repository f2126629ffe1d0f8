// tavelune-demo-signal OUT.wav [SECONDS]: a clean stereo test signal of tones, a chord and drum-like
// transients, the kind of material whose tape wear is easy to hear.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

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
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: tavelune-demo-signal OUT.wav [SECONDS]\n";
        return 2;
    }

    const auto seconds = argc == 3 ? juce::String (argv[2]).getDoubleValue() : 6.0;
    if (seconds <= 0.0 || seconds > 600.0)
    {
        std::cerr << "tavelune-demo-signal: SECONDS must lie between 0 and 600\n";
        return 2;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto numSamples = (int) (seconds * kSampleRate);
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (1234);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / kSampleRate;
        const auto tone = toneAt (t);
        const auto hit = transientAt (t, random);
        buffer.setSample (0, i, 0.8f * tone + hit);
        buffer.setSample (1, i, 0.8f * toneAt (t + 0.0003) + hit);
    }

    juce::TemporaryFile temporary (target);
    {
        juce::WavAudioFormat wav;
        auto stream = temporary.getFile().createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr
            ? wav.createWriterFor (stream.get(), kSampleRate, 2, 24, {}, 0) : nullptr);

        if (writer == nullptr)
        {
            std::cerr << "tavelune-demo-signal: cannot write " << target.getFullPathName() << "\n";
            return 1;
        }

        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "tavelune-demo-signal: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    std::cout << target.getFullPathName() << "\n";
    return 0;
}
