// What the engine does at its edges: preparation, the parameter extremes, the noise modes,
// odd buffers and state across blocks.
#include "plugin/engine/EngineTestSupport.h"
#include "plugin/engine/HostileSignal.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using Access = TaveluneAudioProcessorTestAccess;

// Seeded after preparation in Prepared, so two engines with equal settings draw the same noise and
// drift and their renders can be compared exactly.
constexpr juce::int64 kSeed = 42;

// The state straight after preparation, which an unprepared processor also holds: every field is 0
// except two that are 1.
const EngineState kPreparedState { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1 };

// A processor with settings applied through the host path, then prepared, then seeded; applied
// keeps the snapped values the engine reads. Each render continues from the state the previous one
// left.
struct Prepared
{
    explicit Prepared (const TapeSettings& settings = {}, double sampleRate = 44100.0, int blockSize = 512)
        : fs (sampleRate)
    {
        applied = applySettings (processor, settings);
        processor.prepareToPlay (sampleRate, blockSize);
        Access::seed (processor, kSeed);
    }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int blockSize = 512)
    {
        return renderProcessor (processor, input, fixedBlocks (blockSize));
    }

    double fs;
    TaveluneAudioProcessor processor;
    TapeSettings applied;
};

// Every channel holds one value, used as DC to settle the limiter or as silence.
juce::AudioBuffer<float> constant (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);

    return buffer;
}

juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    juce::AudioBuffer<float> part (buffer.getNumChannels(), length);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        part.copyFrom (c, 0, buffer, c, start, length);

    return part;
}

} // namespace

TEST (TapeEngine, PreparationSizesTheEngineForTheSampleRate)
{
    // Capacity is ceil(fs · 0.02) + 4 and the open cutoff is min(0.45 fs, 20 kHz). So 8 kHz gives
    // 164 and 3600 Hz, 44.1 kHz gives 886 and 19845 Hz, and 48 kHz is capped at 20000 Hz.
    struct Case { double fs; int capacity; float fOpen; };
    const Case cases[] = { { 8000.0, 164, 3600.0f }, { 44100.0, 886, 19845.0f }, { 48000.0, 964, 20000.0f },
                           { 96000.0, 1924, 20000.0f }, { 768000.0, 15364, 20000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        TapeSettings noTape;
        noTape.mix = 0.0f;
        Prepared engine (noTape, c.fs, 300);

        EXPECT_EQ (Access::currentSampleRate (engine.processor), c.fs);
        EXPECT_EQ (Access::delayCapacity (engine.processor, 0), c.capacity);
        EXPECT_EQ (Access::delayCapacity (engine.processor, 1), c.capacity);
        EXPECT_EQ (Access::noiseBuffer (engine.processor).getNumChannels(), 2);
        EXPECT_EQ (Access::noiseBuffer (engine.processor).getNumSamples(), 300);
        EXPECT_EQ (Access::state (engine.processor), kPreparedState);

        // At zero mix the tape filter stands fully open.
        engine.render (makeProgramme (2, 300, c.fs));
        EXPECT_EQ (Access::tapeCutoff (engine.processor, 0), c.fOpen);
        EXPECT_EQ (Access::tapeCutoff (engine.processor, 1), c.fOpen);
    }
}

// Below 8 kHz, above 768 kHz, and at rates that are no rates at all, the engine runs exactly as
// at 44.1 kHz.
TEST (TapeEngine, RatesOutsideTheAcceptedRangeRunAt44100Hz)
{
    const auto input = makeProgramme (2, 4096, 44100.0);
    Prepared at44100;
    const auto expected = at44100.render (input);

    for (const auto fs : impossibleSampleRates())
    {
        SCOPED_TRACE (fs);
        // Default settings at a rate no host should pass must match the 44.1 kHz engine in
        // capacity, in every output sample and in its final state.
        Prepared engine ({}, fs);
        EXPECT_EQ (Access::currentSampleRate (engine.processor), 44100.0);
        EXPECT_EQ (Access::delayCapacity (engine.processor, 0), 886);
        EXPECT_EQ (largestDifference (engine.render (input), expected).largest, 0.0f);
        EXPECT_EQ (Access::state (engine.processor), Access::state (at44100.processor));
    }
}

// A sample that is not a number or infinite is taken as silence, on whichever channel it comes;
// finite samples beyond +24 dBFS are taken as +24 dBFS (16) with their sign. Output and state
// are exactly those of the stand-in, whatever follows.
TEST (TapeEngine, NonFiniteInputIsSilenceAndHugeInputIsHeldAt24dBFS)
{
    using limits = std::numeric_limits<float>;
    struct Case { float wild, standIn; std::vector<int> channels; int numChannels; };
    // Each case gives the wild value, what it must equal, the channels it lands on and the channel
    // count. The 16.5 case shows the hold acts just above 16, and the NaN on channel 2 of 3 shows
    // the replacement reaches channels past the second.
    const Case cases[] = {
        { limits::quiet_NaN(), 0.0f, { 0 }, 2 },
        { limits::infinity(), 0.0f, { 1 }, 2 },
        { -limits::infinity(), 0.0f, { 0, 1 }, 2 },
        { limits::quiet_NaN(), 0.0f, { 2 }, 3 },
        { 1.0e30f, 16.0f, { 0, 1 }, 2 },
        { -limits::max(), -16.0f, { 1 }, 2 },
        { 16.5f, 16.0f, { 0, 2 }, 3 },
    };
    constexpr int wildAt = 3000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.wild) + " on " + juce::String (c.channels.size()) + " of "
                      + juce::String (c.numChannels) + " channels");
        auto wildInput = makeProgramme (c.numChannels, 20000, 44100.0);
        auto standInInput = wildInput;

        for (const auto channel : c.channels)
        {
            wildInput.setSample (channel, wildAt, c.wild);
            standInInput.setSample (channel, wildAt, c.standIn);
        }

        // Fresh engines with the same seed, so the one changed sample is the only difference
        // between them.
        Prepared wild, standIn;
        EXPECT_EQ (largestDifference (wild.render (wildInput), standIn.render (standInInput)).largest, 0.0f);
        EXPECT_EQ (Access::state (wild.processor), Access::state (standIn.processor));
    }
}

TEST (TapeEngine, AgeAndMixSetTheTapeCutoff)
{
    struct Case { float age, mix, cutoff; };
    // At full mix the cutoff is the aged one, 12000 - 9500 · (age / 100): age 100 gives 2500 Hz
    // and age 50 gives 7250 Hz.
    const Case cases[] = { { 100.0f, 100.0f, 2500.0f }, { 0.0f, 100.0f, 12000.0f }, { 50.0f, 100.0f, 7250.0f } };

    for (const auto& c : cases)
    {
        TapeSettings settings;
        settings.age = c.age;
        settings.mix = c.mix;
        Prepared engine (settings);
        engine.render (makeProgramme (2, 64, engine.fs));
        EXPECT_FLOAT_EQ (Access::tapeCutoff (engine.processor, 0), c.cutoff) << "age " << c.age << ", mix " << c.mix;
    }
}

TEST (TapeEngine, PrepareToPlayClearsWhatBlocksCarryOver)
{
    TapeSettings settings;
    // Drift and wear are set so that drift, wobble and crackle state all move away from their
    // prepared values during the render.
    settings.wowDrift = 50.0f;
    settings.hissAge = 100.0f;
    Prepared engine (settings);

    const auto input = makeProgramme (2, 20000, engine.fs);
    engine.render (input);
    ASSERT_NE (Access::state (engine.processor), kPreparedState);

    engine.processor.prepareToPlay (engine.fs, 512);
    EXPECT_EQ (Access::state (engine.processor), kPreparedState);
}

TEST (TapeEngine, StateCarriesAcrossBlockBoundaries)
{
    const auto input = makeProgramme (2, 4096 * 6, 44100.0);
    TapeSettings settings;
    settings.wowDrift = 70.0f;
    settings.hissAge = 80.0f;

    Prepared whole (settings, 44100.0, 4096);
    Prepared split (settings, 44100.0, 4096);
    const auto inOneGo = whole.render (input, 4096);
    // Block sizes are 1 + (131 · index) mod 600, giving 1, 132, 263, 394, 525, 56 and so on, so
    // block boundaries fall at uneven places.
    const auto inPieces = renderProcessor (split.processor, input, [] (int index) { return 1 + (index * 131) % 600; });

    EXPECT_EQ (largestDifference (inOneGo, inPieces).largest, 0.0f);
    EXPECT_EQ (Access::state (whole.processor), Access::state (split.processor));
}

TEST (TapeEngine, LimiterSettlesWhereTheInputPeakPutsIt)
{
    struct Case { float peak, gain; };
    // Above 0.12 the limiter wants (0.12 + (peak - 0.12) / 2) / peak: 0.5 gives 0.31 / 0.5 = 0.62
    // and 1.0 gives 0.56, while 0.1 stays under the threshold at 1. One second of DC lets the gain
    // settle.
    const Case cases[] = { { 0.5f, 0.62f }, { 1.0f, 0.56f }, { 0.1f, 1.0f } };

    for (const auto& c : cases)
    {
        Prepared engine;
        engine.render (constant (2, 44100, c.peak));
        EXPECT_NEAR (Access::state (engine.processor).limiterGain, c.gain, 1e-4f) << "peak " << c.peak;
    }
}

TEST (TapeEngine, OutputGainScalesEverythingIncludingTheNoise)
{
    const auto input = makeProgramme (2, 30000, 44100.0);
    TapeSettings settings;
    // Full hiss and full wear make the noise and crackle large, so noise that missed the output
    // gain would show.
    settings.hiss = 100.0f;
    settings.hissAge = 100.0f;

    Prepared unity (settings);
    const auto reference = unity.render (input);

    for (const float dB : { -24.0f, 6.0f })
    {
        settings.output = dB;
        Prepared scaled (settings);
        const auto output = scaled.render (input);
        const auto gain = juce::Decibels::decibelsToGain (dB);
        // Pins the gain, about 0.0631 at -24 dB and 1.995 at +6 dB; the output must equal the
        // unity render times it exactly.
        EXPECT_NEAR (gain, dB < 0 ? 0.0631f : 1.995f, 1e-3f);

        auto expected = reference;
        expected.applyGain (gain);
        EXPECT_EQ (largestDifference (output, expected).largest, 0.0f) << dB << " dB";
    }
}

TEST (TapeEngine, TriggeredNoiseFadesInSilenceWhileContinuousNoiseStays)
{
    const double fs = 44100.0;
    // Half a second of loud noise, then eight seconds of silence, measured in half-second windows.
    const int loud = 22050, silent = 8 * 44100, window = 22050;
    auto input = constant (2, loud + silent, 0.0f);
    const auto burst = whiteNoise (2, loud, 0.8f);
    input.copyFrom (0, 0, burst, 0, 0, loud);
    input.copyFrom (1, 0, burst, 1, 0, loud);

    TapeSettings settings;
    settings.hiss = 100.0f;

    settings.noiseMode = 0;
    Prepared continuous (settings, fs);
    const auto continuousOut = continuous.render (input);

    settings.noiseMode = 1;
    Prepared triggered (settings, fs);
    const auto triggeredOut = triggered.render (input);

    // While the input plays the gate stands open: both modes give the same samples.
    EXPECT_LT (largestDifference (slice (continuousOut, window / 2, window / 2),
                                  slice (triggeredOut, window / 2, window / 2)).largest, 1e-6f);

    // Three seconds into the silence the triggered noise has faded; the continuous one has not.
    const int threeSecondsIn = loud + 3 * 44100;
    // The window runs from 2.5 to 3 s into the silence; with a 150 ms envelope release and a 250
    // ms gate close, the triggered gate is nearly shut by then.
    const auto hissLevel = rms (continuousOut, 0, threeSecondsIn - window, window);
    EXPECT_GT (hissLevel, 1e-3f);
    EXPECT_LT (rms (triggeredOut, 0, threeSecondsIn - window, window), hissLevel * 0.01f);
    EXPECT_LT (Access::state (triggered.processor).noiseGate, 0.001f);

    // Once the powers have died away the automatic gain holds while the noise goes on.
    const auto state = Access::state (continuous.processor);
    // With a 300 ms time constant over 8 s of silence the powers have fallen, and once either
    // reaches 1e-10 the gain is no longer recomputed; the next render continues from this state.
    ASSERT_LE (std::min (state.inputPower, state.outputPower), 1e-10f);
    const auto moreSilence = continuous.render (constant (2, 44100, 0.0f));
    EXPECT_EQ (Access::state (continuous.processor).autoGain, state.autoGain);
    EXPECT_NEAR (rms (moreSilence, 1, 0, 44100), hissLevel, hissLevel * 0.1f);
}

TEST (TapeEngine, AtZeroMixTheTapeIsAPlainDelayWithAutomaticGain)
{
    TapeSettings settings;
    settings.mix = 0.0f;
    settings.wowDepth = 100.0f; // no sweep without mix
    settings.noiseEnabled = false;
    settings.age = 100.0f;

    const auto input = whiteNoise (2, 44100, 0.9f);
    auto halfInput = input;
    halfInput.applyGain (0.5f);

    // Halving the input quarters both powers, so the automatic gain, the square root of their
    // ratio, is the same in both renders and the output halves.
    Prepared full (settings);
    Prepared half (settings);
    const auto output = full.render (input);
    const auto halfOutput = half.render (halfInput);

    // 6 ms at 44.1 kHz is 264.6 samples.
    EXPECT_NEAR (bestLag (input, output, 600), 265, 1);

    // Linear: no saturation and no limiting act; the automatic gain keeps the level.
    auto doubled = halfOutput;
    doubled.applyGain (2.0f);
    EXPECT_LT (largestDifference (output, doubled).largest, 1e-5f);
    // The automatic gain matches output power to input power, so over the second half-second the
    // level ratio stays within 5% of 1.
    EXPECT_NEAR (rms (output, 0, 22050, 22050) / rms (input, 0, 22050, 22050), 1.0f, 0.05f);

    // With the same input at full mix the limiter and the saturation bend it.
    settings.mix = 100.0f;
    Prepared tape (settings);
    Prepared tapeHalf (settings);
    auto tapeDoubled = tapeHalf.render (halfInput);
    tapeDoubled.applyGain (2.0f);
    // At full mix and age 100 the drive is 4 and peaks of 0.9 pass the limiter's 0.12 threshold,
    // so the doubled half-level render no longer matches.
    EXPECT_GT (largestDifference (tape.render (input), tapeDoubled).largest, 0.01f);
}

TEST (TapeEngine, ZeroSampleBlocksRetargetButAdvanceNothing)
{
    Prepared engine;
    engine.render (makeProgramme (2, 5000, engine.fs));
    const auto before = Access::state (engine.processor);

    TapeSettings settings;
    settings.wowRate = 3.5f;
    settings.age = 100.0f;
    // Age 100 at the default full mix asks for a 2500 Hz cutoff.
    applySettings (engine.processor, settings);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    engine.processor.processBlock (empty, midi);

    EXPECT_EQ (Access::state (engine.processor), before);
    EXPECT_FLOAT_EQ (Access::wowTargetHz (engine.processor), 3.5f);
    EXPECT_FLOAT_EQ (Access::tapeCutoff (engine.processor, 1), 2500.0f);
}

TEST (TapeEngine, ChannelsBeyondTheSecondOnlyTakeTheOutputGain)
{
    TapeSettings settings;
    settings.output = -12.0f;
    const auto stereoInput = makeProgramme (2, 10000, 44100.0);
    auto threeInput = makeProgramme (3, 10000, 44100.0);
    threeInput.copyFrom (0, 0, stereoInput, 0, 0, 10000);
    // The first two channels carry the stereo input, so their output must match the stereo render
    // exactly; the third channel takes no part in the peak, the limiter or the powers.
    threeInput.copyFrom (1, 0, stereoInput, 1, 0, 10000);

    Prepared stereo (settings);
    Prepared three (settings);
    const auto stereoOut = stereo.render (stereoInput);
    const auto threeOut = three.render (threeInput);

    EXPECT_EQ (largestDifference (stereoOut, threeOut).largest, 0.0f);

    // Uses the snapped output value the engine reads, so the product compares exactly.
    const auto gain = juce::Decibels::decibelsToGain (stereo.applied.output);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ (threeOut.getSample (2, i), threeInput.getSample (2, i) * gain) << i;
}

TEST (TapeEngine, BlocksWithNoChannelsStillAdvanceTheEngine)
{
    Prepared engine;
    // No channels but 1000 samples: the random holds still run, while the envelope sees no peak
    // and the automatic gain stays 1 with both powers at zero.
    juce::AudioBuffer<float> noChannels (0, 1000);
    juce::MidiBuffer midi;
    engine.processor.processBlock (noChannels, midi);

    const auto state = Access::state (engine.processor);
    EXPECT_GT (state.wowDriftHold, 0); // drawn at the first sample
    EXPECT_NE (state.wowDriftTarget, 0.0f);
    EXPECT_NE (state.wobbleTarget, 0.0f);
    EXPECT_EQ (state.inputEnvelope, 0.0f);
    EXPECT_EQ (state.autoGain, 1.0f);
}

TEST (TapeEngine, BeforeAnyPreparationBlocksPassThroughUntouched)
{
    for (const int channels : { 0, 1, 2, 3 })
    {
        TaveluneAudioProcessor processor;
        const auto input = makeProgramme (channels, 700, 44100.0);
        auto buffer = input;
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        EXPECT_EQ (largestDifference (buffer, input).largest, 0.0f) << channels << " channels";
        EXPECT_EQ (Access::state (processor), kPreparedState);
    }
}

TEST (TapeEngine, ABlockLargerThanPreparedIsProcessedAndTheNoiseBufferGrows)
{
    const auto input = makeProgramme (2, 4000, 44100.0);
    TapeSettings settings;
    settings.hissAge = 100.0f;

    // One engine prepared for 256 samples and one for 4000, both fed 4000-sample blocks: the
    // output must not depend on the prepared size, and the smaller noise buffer grows to 4000.
    Prepared small (settings, 44100.0, 256);
    Prepared large (settings, 44100.0, 4000);
    const auto fromSmall = small.render (input, 4000);
    const auto fromLarge = large.render (input, 4000);

    EXPECT_EQ (largestDifference (fromSmall, fromLarge).largest, 0.0f);
    EXPECT_EQ (Access::noiseBuffer (small.processor).getNumSamples(), 4000);
}
