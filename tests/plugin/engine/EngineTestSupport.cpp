/*
 * Drives a TaveluneAudioProcessor and a ReferenceTapeEngine over the same input so tests can
 * compare them. Settings go in through the processor's parameters and are read back as the values
 * it stores. Inputs come from fixed-seed generators, so every run sees the same samples.
 * renderBlocks cuts the input into blocks whose sizes a BlockPattern picks by block index,
 * processes each copy in place and writes it back into a copy of the input. largestDifference, rms
 * and bestLag then measure the results.
 */
#include "plugin/engine/EngineTestSupport.h"

#include "plugin/ParameterIds.h"

#include <cmath>

namespace
{
// The plain value is mapped into the parameter's 0..1 range before it reaches the host, so what
// gets stored follows the parameter's own range and steps.
void setParameter (TaveluneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float raw (TaveluneAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

template <typename Process>
juce::AudioBuffer<float> renderBlocks (const juce::AudioBuffer<float>& input, const BlockPattern& blocks, Process&& process)
{
    juce::AudioBuffer<float> output (input);
    juce::AudioBuffer<float> block;
    const auto channels = input.getNumChannels();

    // The pattern must return a positive size, since start only moves on by length. The last block
    // is cut to what remains: 1000 samples with fixedBlocks (256) give 256, 256, 256, 232.
    for (int start = 0, index = 0; start < input.getNumSamples(); ++index)
    {
        const auto length = std::min (blocks (index), input.getNumSamples() - start);
        // Contents need not be kept or cleared because every channel is overwritten next;
        // avoidReallocating keeps the storage once it has grown.
        block.setSize (channels, length, false, false, true);

        for (int c = 0; c < channels; ++c)
            block.copyFrom (c, 0, input, c, start, length);

        // The callback also gets the block index so callers can change settings per block.
        process (block, index);

        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, start, block, c, 0, length);

        start += length;
    }

    return output;
}
} // namespace

// Returns what the processor actually holds after the writes, which can differ from s where a
// value is clamped or stepped; noiseEnabled reads back as above 0.5 and noiseMode is truncated to
// int.
TapeSettings applySettings (TaveluneAudioProcessor& processor, const TapeSettings& s)
{
    setParameter (processor, ParameterIds::wowRate, s.wowRate);
    setParameter (processor, ParameterIds::wowDepth, s.wowDepth);
    setParameter (processor, ParameterIds::wowDrift, s.wowDrift);
    setParameter (processor, ParameterIds::hiss, s.hiss);
    setParameter (processor, ParameterIds::hissTone, s.hissTone);
    setParameter (processor, ParameterIds::hissAge, s.hissAge);
    setParameter (processor, ParameterIds::noiseEnabled, s.noiseEnabled ? 1.0f : 0.0f);
    setParameter (processor, ParameterIds::noiseMode, (float) s.noiseMode);
    setParameter (processor, ParameterIds::age, s.age);
    setParameter (processor, ParameterIds::mix, s.mix);
    setParameter (processor, ParameterIds::output, s.output);

    TapeSettings read;
    read.wowRate = raw (processor, ParameterIds::wowRate);
    read.wowDepth = raw (processor, ParameterIds::wowDepth);
    read.wowDrift = raw (processor, ParameterIds::wowDrift);
    read.hiss = raw (processor, ParameterIds::hiss);
    read.hissTone = raw (processor, ParameterIds::hissTone);
    read.hissAge = raw (processor, ParameterIds::hissAge);
    read.noiseEnabled = raw (processor, ParameterIds::noiseEnabled) > 0.5f;
    read.noiseMode = (int) raw (processor, ParameterIds::noiseMode);
    read.age = raw (processor, ParameterIds::age);
    read.mix = raw (processor, ParameterIds::mix);
    read.output = raw (processor, ParameterIds::output);
    return read;
}

juce::AudioBuffer<float> makeProgramme (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random noise (1234);
    const auto twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        // 0.4 s loud, 0.3 s quiet, 0.3 s silent, repeating.
        const auto cycle = std::fmod (t, 1.0);
        // At t = 1.5 s, cycle is 0.5, so the level is 0.05.
        const auto level = cycle < 0.4 ? 1.0 : (cycle < 0.7 ? 0.05 : 0.0);

        for (int c = 0; c < numChannels; ++c)
        {
            // Channels differ in frequency and phase: channel 0 mixes 220 Hz and 3100 Hz, channel
            // 1 mixes 370 Hz and 4000 Hz offset by one radian.
            const auto tone = 0.7 * std::sin (twoPi * (220.0 + 150.0 * c) * t)
                              + 0.25 * std::sin (twoPi * (3100.0 + 900.0 * c) * t + c);
            const auto hash = 0.05 * (noise.nextDouble() * 2.0 - 1.0);
            buffer.setSample (c, i, (float) (level * (tone + hash)));
        }
    }

    return buffer;
}

juce::AudioBuffer<float> whiteNoise (int channels, int samples, float level)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (7);

    // Samples are drawn channel by channel from seed 7 and lie in [-level, level).
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));

    return buffer;
}

BlockPattern fixedBlocks (int size)
{
    return [size] (int) { return size; };
}

juce::AudioBuffer<float> renderProcessor (TaveluneAudioProcessor& processor,
                                          const juce::AudioBuffer<float>& input,
                                          const BlockPattern& blocks,
                                          const std::function<void (int)>& beforeBlock)
{
    juce::MidiBuffer midi;

    return renderBlocks (input, blocks, [&] (juce::AudioBuffer<float>& block, int index)
    {
        // Runs before processing, so parameter changes it makes apply to this block.
        if (beforeBlock)
            beforeBlock (index);

        processor.processBlock (block, midi);
    });
}

juce::AudioBuffer<float> renderReference (ReferenceTapeEngine& reference,
                                          const juce::AudioBuffer<float>& input,
                                          const BlockPattern& blocks,
                                          const std::function<TapeSettings (int)>& settingsForBlock)
{
    return renderBlocks (input, blocks, [&] (juce::AudioBuffer<float>& block, int index)
    {
        reference.process (block, settingsForBlock (index));
    });
}

Difference largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    Difference d;

    // Only the channels and samples the two buffers share are compared.
    for (int c = 0; c < std::min (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        {
            const auto diff = std::abs (a.getSample (c, i) - b.getSample (c, i));

            // Written as a negation so a NaN difference still replaces the record; ties keep the
            // earliest position.
            if (! (diff <= d.largest))
                d = { diff, c, i };
        }

    return d;
}

std::ostream& operator<< (std::ostream& out, const Difference& d)
{
    return out << "largest difference " << d.largest << " at channel " << d.channel << ", sample " << d.sample;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;

    for (int i = start; i < start + length; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    // A zero length divides by 1 and gives 0 instead of NaN.
    return (float) std::sqrt (sum / std::max (1, length));
}

int bestLag (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int maxLag)
{
    int best = 0;
    double bestScore = -1.0;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double score = 0.0;

        // Summing from maxLag to the length minus maxLag keeps i + lag inside an output as long as
        // the input; only channel 0 is scored.
        for (int i = maxLag; i < input.getNumSamples() - maxLag; ++i)
            score += (double) input.getSample (0, i) * output.getSample (0, i + lag);

        // Strictly greater keeps the smallest lag on ties; an output delayed by 64 samples scores
        // highest at lag 64.
        if (score > bestScore)
        {
            best = lag;
            bestScore = score;
        }
    }

    return best;
}
