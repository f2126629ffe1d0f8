#pragma once

// Input as hostile as a host's audio gets, in stretches that run across blocks: full-scale square
// waves, loud sines, white noise, DC, values just above the smallest normal float (which drive the
// one-pole states toward subnormals), sparse full-scale clicks, and silences of up to 30 seconds
// (long enough for every envelope, gate and power follower to decay past the smallest normal
// float). One stretch in four is salted with wild samples on single channels: NaN, infinities and
// finite values up to the largest float.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

// Rates no host should pass: zero, negative, not a number, infinite, so low that the wow
// oscillator's phase step overflows, just outside the range of real hardware, and far beyond it.
inline std::vector<double> impossibleSampleRates()
{
    using limits = std::numeric_limits<double>;
    return { 0.0, -48000.0, limits::quiet_NaN(), limits::infinity(), -limits::infinity(), limits::denorm_min(),
             1.0e-300, 1.0, 7999.0, 768001.0, 1.0e12, limits::max() };
}

class HostileSignal
{
public:
    explicit HostileSignal (juce::int64 seed) : random (seed) {}

    void fill (juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (samplesLeft-- <= 0)
                startStretch (sampleRate);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, nextSample (c));

            if (wildEvery > 0 && position % wildEvery == 0 && buffer.getNumChannels() > 0)
                buffer.setSample (random.nextInt (buffer.getNumChannels()), i, nextWildSample());

            ++position;
        }
    }

private:
    enum Kind { squareWave, sineWave, whiteNoise, dc, nearlySubnormal, clicks, silence, numKinds };

    static constexpr float kTiny = 1.0e-37f;

    float nextWildSample()
    {
        using limits = std::numeric_limits<float>;
        const float wild[] = { limits::quiet_NaN(), limits::infinity(), -limits::infinity(), 1.0e30f, -1.0e30f,
                               limits::max(), -limits::max(), 100.0f };
        return wild[random.nextInt ((int) std::size (wild))];
    }

    void startStretch (double sampleRate)
    {
        kind = (Kind) random.nextInt (numKinds);
        const auto seconds = kind != silence          ? 0.01 + random.nextDouble()
                             : random.nextInt (4) == 0 ? 10.0 + 20.0 * random.nextDouble()
                                                       : 2.0 * random.nextDouble();
        samplesLeft = (juce::int64) (seconds * sampleRate);
        period = 2 + random.nextInt (2000);
        level = random.nextBool() ? 1.0f : random.nextFloat();
        wildEvery = random.nextInt (4) == 0 ? 1 + random.nextInt (20000) : 0;
        position = 0;
    }

    float nextSample (int channel)
    {
        // Odd channels in opposite phase, so the channels differ.
        const auto sign = channel % 2 == 0 ? 1.0f : -1.0f;

        switch (kind)
        {
            case squareWave:      return sign * (position % period < period / 2 ? level : -level);
            case sineWave:        return sign * level * std::sin (juce::MathConstants<float>::twoPi * (float) (position % period) / (float) period);
            case whiteNoise:      return level * (random.nextFloat() * 2.0f - 1.0f);
            case dc:              return sign * level;
            case nearlySubnormal: return sign * kTiny * (float) (1 + position % 3);
            case clicks:          return position % period == 0 ? sign : 0.0f;
            case silence:
            case numKinds:        break;
        }

        return 0.0f;
    }

    juce::Random random;
    Kind kind = silence;
    juce::int64 samplesLeft = 0, position = 0;
    int period = 2, wildEvery = 0;
    float level = 1.0f;
};
