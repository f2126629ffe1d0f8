// The audio thread's rules: no heap allocation in processBlock within the prepared size, and
// finite, subnormal-free output whatever the automation, input, block sizes, channels and rates.
#include "plugin/engine/AllocationCounter.h"
#include "plugin/engine/EngineTestSupport.h"
#include "plugin/engine/HostileSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
using Access = TaveluneAudioProcessorTestAccess;

void* volatile sink;

bool isSound (float x)
{
    return std::isfinite (x) && std::fpclassify (x) != FP_SUBNORMAL;
}

bool isSound (const EngineState& s)
{
    for (const auto x : { s.wowDriftTarget, s.wowDriftValue, s.hissFilterState0, s.hissFilterState1, s.wobbleTarget,
                          s.wobbleValue, s.crackleLevel, s.inputEnvelope, s.noiseGate, s.limiterGain, s.inputPower,
                          s.outputPower, s.autoGain })
        if (! isSound (x))
            return false;

    return true;
}

// One block's automation, as hostile as a host and a user together get: a random number of
// parameters moved to random places, now and then to the very ends of their ranges, some inside
// a change gesture (a user's edit), some as plain automation.
void automate (TaveluneAudioProcessor& processor, juce::Random& random)
{
    const auto& parameters = processor.getParameters();

    for (int moves = 1 + random.nextInt (parameters.size()); --moves >= 0;)
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        const auto value = random.nextInt (8) == 0 ? (float) random.nextInt (2) : random.nextFloat();
        const auto asGesture = random.nextBool();

        if (asGesture)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (value);

        if (asGesture)
            parameter->endChangeGesture();
    }
}

constexpr int kMaxBlockSize = 8192;
constexpr int kMaxChannels = 4;

// Mostly blocks within the prepared size, empty ones among them; now and then any size up to
// 8192, beyond the prepared size too.
int nextBlockSize (juce::Random& random, int preparedSize)
{
    switch (random.nextInt (10))
    {
        case 0:  return 0;
        case 1:  return random.nextInt (kMaxBlockSize + 1);
        case 2:  return preparedSize;
        default: return random.nextInt (preparedSize + 1);
    }
}

struct HostileRate
{
    double fs;
    int blocks;
};

// The rates a host may run at from the lowest to the highest and two drawn between them, then,
// for fewer blocks as the engine runs them all alike, the rates no host should pass.
std::vector<HostileRate> hostileSampleRates (juce::Random& random)
{
    constexpr int blocksAtARate = 1500, blocksAtAnImpossibleRate = 150;
    std::vector<HostileRate> rates;

    for (const auto fs : { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 768000.0 })
        rates.push_back ({ fs, blocksAtARate });

    for (int i = 0; i < 2; ++i)
        rates.push_back ({ 22050.0 + (192000.0 - 22050.0) * random.nextDouble(), blocksAtARate });

    for (const auto fs : impossibleSampleRates())
        rates.push_back ({ fs, blocksAtAnImpossibleRate });

    return rates;
}

constexpr int kPreparedSizes[] = { 32, 64, 256, 512, 1024, 4096, 8192 };

// Wild input is held at +24 dBFS (16), and the automatic gain and the output gain multiply it by
// at most 4 and 2: output near this limit is a fault.
constexpr float kOutputLimit = 256.0f;

// A render under hostile automation: the same seeds give the same automation, noise and drift.
juce::AudioBuffer<float> renderAutomated (const juce::AudioBuffer<float>& input, double sampleRate)
{
    TaveluneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    Access::seed (processor, 21);
    juce::Random automation (22);

    return renderProcessor (processor, input, fixedBlocks (512), [&] (int) { automate (processor, automation); });
}
} // namespace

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
        HostileSignal signal (4);
        processor.prepareToPlay (fs, 512);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);

        for (const int blockSize : { 512, 0, 1, 32, 64, 333, 511 })
        {
            for (int block = 0; block < 20; ++block)
            {
                automate (processor, random);
                buffer.setSize (2, blockSize, false, false, true);
                signal.fill (buffer, fs);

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

// One processor re-prepared at every rate, as a host re-activates it; at each rate blocks of
// random size and channel count with hostile input and automation before every block.
TEST (TapeEngineRealTime, HostileAutomationKeepsTheOutputSound)
{
    juce::Random random (11);
    HostileSignal signal (13);
    TaveluneAudioProcessor processor;
    Access::seed (processor, 12);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (kMaxChannels, kMaxBlockSize);
    long blocks = 0, samples = 0;
    const auto rates = hostileSampleRates (random);

    for (const auto& rate : rates)
    {
        const auto fs = rate.fs;
        const auto preparedSize = kPreparedSizes[random.nextInt ((int) std::size (kPreparedSizes))];
        processor.prepareToPlay (fs, preparedSize);

        for (int block = 0; block < rate.blocks; ++block, ++blocks)
        {
            automate (processor, random);

            const auto size = nextBlockSize (random, preparedSize);
            buffer.setSize (1 + random.nextInt (kMaxChannels), size, false, false, true);
            signal.fill (buffer, fs);

            AllocationCounter counter;
            processor.processBlock (buffer, midi);
            const auto allocations = counter.allocations();
            samples += size;

            const auto where = [&] { return "at " + juce::String (fs) + " Hz, prepared for " + juce::String (preparedSize)
                                            + ", block " + juce::String (block) + " of " + juce::String (size); };

            // Beyond the prepared size the noise buffer may grow, once.
            ASSERT_LE (allocations, size > preparedSize ? 1 : 0) << where();

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < size; ++i)
                {
                    const auto x = buffer.getSample (c, i);
                    ASSERT_TRUE (isSound (x) && std::abs (x) < kOutputLimit) << x << " " << where() << ", channel " << c << ", sample " << i;
                }

            ASSERT_TRUE (isSound (Access::state (processor))) << Access::state (processor) << " " << where();
        }
    }

    std::cout << "    hostile automation: " << blocks << " blocks, " << samples << " samples, at " << rates.size()
              << " sample rates" << std::endl;
}

// One wild sample on both channels amid a quiet programme (peaks at -40 dBFS), under hostile
// automation: the output stays finite, and from 3.5 s after it the output's level is within 1 dB
// of the same render without it. The lowest accepted rate forgets slowest, as its power follower
// takes the largest steps; 0 Hz runs at the fallback rate.
TEST (TapeEngineRealTime, OneWildSampleIsForgottenWithinThreeAndAHalfSeconds)
{
    using limits = std::numeric_limits<float>;
    const float wildSamples[] = { limits::quiet_NaN(), limits::infinity(), -limits::infinity(), 1.0e30f, -limits::max() };

    for (const double requestedRate : { 8000.0, 96000.0, 0.0 })
    {
        TaveluneAudioProcessor probe;
        probe.prepareToPlay (requestedRate, 512);
        const auto fs = Access::currentSampleRate (probe);

        const auto wildAt = (int) (0.5 * fs), windowStart = wildAt + (int) (3.5 * fs), window = (int) fs;
        auto input = makeProgramme (2, windowStart + window, fs);
        input.applyGain (0.01f);
        const auto calm = renderAutomated (input, requestedRate);

        for (const auto wild : wildSamples)
        {
            SCOPED_TRACE (juce::String (wild) + " at " + juce::String (requestedRate) + " Hz");
            auto wildInput = input;
            wildInput.setSample (0, wildAt, wild);
            wildInput.setSample (1, wildAt, wild);
            const auto output = renderAutomated (wildInput, requestedRate);

            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << "channel " << c << ", sample " << i;

                const auto level = juce::Decibels::gainToDecibels (rms (output, c, windowStart, window)
                                                                   / rms (calm, c, windowStart, window));
                EXPECT_LT (std::abs (level), 1.0f) << "channel " << c;
            }
        }
    }
}
