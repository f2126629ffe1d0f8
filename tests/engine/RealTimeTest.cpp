// The audio thread's rules: no heap allocation in processBlock within the prepared size, and
// finite, subnormal-free output whatever the automation, block sizes, channels and rates.
#include "engine/AllocationCounter.h"
#include "engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Access = TaveluneAudioProcessorTestAccess;

// Written by the counter check so that the compiler cannot drop its new and malloc as having no
// visible effect.
void* volatile sink;

// Zero passes, as fpclassify gives FP_ZERO for it, while infinities, NaN and subnormals all fail.
bool isSound (float x)
{
    return std::isfinite (x) && std::fpclassify (x) != FP_SUBNORMAL;
}

// A state left subnormal or non-finite fails here even when the block's output looked sound.
bool isSound (const EngineState& s)
{
    for (const auto x : { s.wowDriftTarget, s.wowDriftValue, s.hissFilterState0, s.hissFilterState1, s.wobbleTarget,
                          s.wobbleValue, s.crackleLevel, s.inputEnvelope, s.noiseGate, s.limiterGain, s.inputPower,
                          s.outputPower, s.autoGain })
        if (! isSound (x))
            return false;

    return true;
}

// Every parameter set to a random point of its range, through the host-facing path.
void automateEverything (TaveluneAudioProcessor& processor, juce::Random& random)
{
    // nextFloat lies in [0, 1), the normalised range, so each value lands inside its parameter's
    // range.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}

// Input as hostile as plain audio gets: full scale, square-ish, DC, silence and values near the
// smallest normal float (which drive the one-pole states toward subnormals).
void fillHostileInput (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    // Kinds 0 to 3 are noise, full-scale square, DC at 0.7 and noise of at most 1e-37, about eight
    // times the smallest normal float (1.18e-38); kind 4 falls to the default and stays silent.
    const auto kind = random.nextInt (5);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto r = random.nextFloat() * 2.0f - 1.0f;
            float x = 0.0f;

            switch (kind)
            {
                case 0:  x = r; break;
                case 1:  x = r < 0.0f ? -1.0f : 1.0f; break;
                case 2:  x = 0.7f; break;
                case 3:  x = r * 1e-37f; break;
                default: break;
            }

            buffer.setSample (c, i, x);
        }
}

// largestBlockSize and largestChannelCount bound the random block shape inclusively; numBlocks is
// how many blocks run.
struct Scenario
{
    const char* name;
    double sampleRate;
    int preparedBlockSize;
    int largestBlockSize;
    int largestChannelCount;
    int numBlocks;
};

// Blocks beyond the prepared size may allocate (the noise buffer grows), at most once per new
// largest block; within the largest size seen so far nothing is allocated.
const Scenario kScenarios[] = {
    { "44.1 kHz, stereo, within the prepared size", 44100.0, 512, 512, 2, 400 },
    { "22.05 kHz, 1 to 4 channels, blocks beyond the prepared size", 22050.0, 64, 2048, 4, 200 },
    { "96 kHz, 1 to 4 channels", 96000.0, 1024, 1024, 4, 200 },
    { "192 kHz, 1 to 4 channels, blocks up to 8192", 192000.0, 8192, 8192, 4, 60 },
};
} // namespace

// Checks the counter before relying on it: one new and one malloc must count as two allocations
// and their releases as two, so a zero elsewhere does not come from a counter that sees nothing.
TEST (TapeEngineRealTime, TheCounterSeesNewAndMalloc)
{
    AllocationCounter counter;
    sink = new int (1);
    delete static_cast<int*> (sink);
    sink = std::malloc (16);
    std::free (sink);

    EXPECT_EQ (counter.allocations(), 2);
    EXPECT_EQ (counter.releases(), 2);
}

TEST (TapeEngineRealTime, ProcessBlockAllocatesNothingWithinThePreparedSize)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        TaveluneAudioProcessor processor;
        juce::Random random (3);
        processor.prepareToPlay (fs, 512);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);

        // Size 0 and odd sizes below the prepared 512 are included, and none may allocate.
        for (const int blockSize : { 512, 0, 1, 32, 64, 333, 511 })
        {
            for (int block = 0; block < 20; ++block)
            {
                automateEverything (processor, random);
                // The buffer was made at 512 and avoidReallocating is set, so shrinking reuses its
                // storage; the resize also happens before the counter exists.
                buffer.setSize (2, blockSize, false, false, true);
                fillHostileInput (buffer, random);

                AllocationCounter counter;
                processor.processBlock (buffer, midi);
                ASSERT_EQ (counter.allocations(), 0) << fs << " Hz, block of " << blockSize;
                ASSERT_EQ (counter.releases(), 0) << fs << " Hz, block of " << blockSize;
            }
        }
    }
}

TEST (TapeEngineRealTime, ALargerBlockGrowsTheNoiseBufferOnce)
{
    TaveluneAudioProcessor processor;
    // Prepared for 256 but given 1024 samples: the first call may grow the noise buffer exactly
    // once, and repeats at the same size must then allocate nothing.
    processor.prepareToPlay (44100.0, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();

    long allocations[3] = {};

    for (auto& count : allocations)
    {
        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        count = counter.allocations();
    }

    EXPECT_EQ (allocations[0], 1);
    EXPECT_EQ (allocations[1], 0);
    EXPECT_EQ (allocations[2], 0);
}

TEST (TapeEngineRealTime, OutputStaysFiniteAndFreeOfSubnormalsUnderRandomAutomation)
{
    for (const auto& s : kScenarios)
    {
        SCOPED_TRACE (s.name);

        TaveluneAudioProcessor processor;
        juce::Random random (11);
        processor.prepareToPlay (s.sampleRate, s.preparedBlockSize);
        Access::seed (processor, 12);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (s.largestChannelCount, s.largestBlockSize);
        // A block counts as new only when larger than the prepared size and every earlier block.
        // At 22.05 kHz, prepared 64, a block of 900 may allocate once; a later block of 600 may
        // not.
        int largestSoFar = s.preparedBlockSize;

        for (int block = 0; block < s.numBlocks; ++block)
        {
            if (random.nextInt (4) == 0)
                automateEverything (processor, random);

            // nextInt(n) gives 0 to n - 1, so sizes run from 0 to the largest inclusive and
            // channels from 1 to the largest.
            const auto size = random.nextInt (s.largestBlockSize + 1);
            buffer.setSize (1 + random.nextInt (s.largestChannelCount), size, false, false, true);
            fillHostileInput (buffer, random);

            AllocationCounter counter;
            processor.processBlock (buffer, midi);
            const auto allocations = counter.allocations();

            ASSERT_LE (allocations, size > largestSoFar ? 1 : 0) << "block " << block << " of " << size;
            largestSoFar = std::max (largestSoFar, size);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < size; ++i)
                {
                    const auto x = buffer.getSample (c, i);
                    // Beyond being finite, each sample must stay under 64 in magnitude, which
                    // catches runaway gain that is still finite.
                    ASSERT_TRUE (isSound (x) && std::abs (x) < 64.0f)
                        << x << " at block " << block << ", channel " << c << ", sample " << i;
                }

            ASSERT_TRUE (isSound (Access::state (processor))) << Access::state (processor);
        }
    }
}
