// The engine against the independently written reference, sample by sample.
#include "plugin/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Largest difference allowed between any sample of the processor's output and the reference's
// output.
constexpr float kMargin = 1e-5f;
// The processor's random generator and the reference engine both start from this seed, so the two
// can draw the same random values.
constexpr juce::int64 kSeed = 0x5eed;

// Fields not set here keep the TapeSettings defaults; this set is used as it stands by two cases
// and is the base of withHalfMix.
TapeSettings withDriftWearAndTriggeredNoise()
{
    TapeSettings s;
    s.wowDrift = 80.0f;
    s.hiss = 60.0f;
    s.hissTone = 20.0f;
    s.hissAge = 100.0f;
    s.noiseMode = 1;
    s.age = 80.0f;
    s.mix = 70.0f;
    s.output = -6.0f;
    return s;
}

// The output check at the end of the test also applies to these cases, so even at mix 0 the output
// must differ from the input by more than 0.1 somewhere.
TapeSettings withNoMixAndNoNoise()
{
    TapeSettings s;
    s.wowDrift = 100.0f;
    s.wowDepth = 100.0f;
    s.noiseEnabled = false;
    s.age = 100.0f;
    s.mix = 0.0f;
    return s;
}

TapeSettings withEverythingAtFull()
{
    TapeSettings s;
    s.wowRate = 8.0f;
    s.wowDepth = 100.0f;
    s.wowDrift = 100.0f;
    s.hiss = 100.0f;
    s.hissTone = 0.0f;
    s.hissAge = 50.0f;
    s.age = 100.0f;
    s.mix = 100.0f;
    s.output = 6.0f;
    return s;
}

// Starts from withDriftWearAndTriggeredNoise and overrides four fields: mix 70 becomes 50, age 80
// becomes 30, the wow rate becomes 0.37 and noiseMode returns to 0.
TapeSettings withHalfMix()
{
    TapeSettings s = withDriftWearAndTriggeredNoise();
    s.mix = 50.0f;
    s.age = 30.0f;
    s.wowRate = 0.37f;
    s.noiseMode = 0;
    return s;
}

// One scenario for rendering the processor and the reference side by side; inputGain scales the
// programme before either engine sees it, and its default of 1 leaves it unchanged.
struct Case
{
    const char* name;
    double sampleRate;
    int channels;
    BlockPattern blocks;
    // Called with the block index before that block is rendered, so the settings can differ from
    // block to block.
    std::function<TapeSettings (int)> settings;
    float inputGain = 1.0f;
};

BlockPattern varyingBlocks()
{
    // Since 37 and 700 share no factor, the size is 0 exactly at blocks 0, 700, 1400 and so on;
    // block 1 is 37 samples and block 19 is 703 % 700 = 3 samples, and no block exceeds the 1024
    // passed to prepareToPlay.
    return [] (int index) { return (index * 37) % 700; }; // 0 included
}

// The cases cover rates from 22050 to 96000 Hz, one to three channels, and fixed or varying block
// sizes; the gain of 14 in the fifth case is 20·log10(14) ≈ 22.9 dB.
const Case kCases[] = {
    { "defaults", 44100.0, 2, fixedBlocks (512), [] (int) { return TapeSettings(); } },
    { "drift, wear and triggered noise at 70% mix", 48000.0, 2, fixedBlocks (97),
      [] (int) { return withDriftWearAndTriggeredNoise(); } },
    { "mix 0 with full drift, noise off", 96000.0, 2, fixedBlocks (1024), [] (int) { return withNoMixAndNoNoise(); } },
    { "everything at full", 44100.0, 2, varyingBlocks(), [] (int) { return withEverythingAtFull(); } },
    { "a programme 23 dB above full scale, at zero mix", 48000.0, 2, fixedBlocks (512),
      [] (int) { return withNoMixAndNoNoise(); }, 14.0f },
    { "one channel", 44100.0, 1, fixedBlocks (256), [] (int) { return withDriftWearAndTriggeredNoise(); } },
    { "three channels", 22050.0, 3, fixedBlocks (333), [] (int) { return withEverythingAtFull(); } },
    { "settings changing every block", 44100.0, 2, varyingBlocks(),
      [] (int index)
      {
          // Cycles through the four settings in turn: block 0 gets half mix, 1 everything at full,
          // 2 no mix, 3 defaults, and block 4 half mix again.
          switch (index % 4)
          {
              case 0:  return withHalfMix();
              case 1:  return withEverythingAtFull();
              case 2:  return withNoMixAndNoNoise();
              default: return TapeSettings();
          }
      } },
};
} // namespace

// For each case, a freshly prepared and seeded processor renders the programme, and the settings
// applySettings returned for each block are recorded; the reference then renders the same input
// with the same block pattern and replays those recorded settings by block index, so it sees what
// the processor took and not what the case asked for.
TEST (TapeEngineReference, OutputMatchesTheFormulas)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.name);

        TaveluneAudioProcessor processor;
        processor.prepareToPlay (c.sampleRate, 1024);
        TaveluneAudioProcessorTestAccess::seed (processor, kSeed);

        // Renders 1.5 s of programme at the case's rate, for example 66150 samples at 44100 Hz.
        auto input = makeProgramme (c.channels, (int) (c.sampleRate * 1.5), c.sampleRate);
        input.applyGain (c.inputGain);
        std::vector<TapeSettings> applied;

        const auto actual = renderProcessor (processor, input, c.blocks, [&] (int index)
        {
            applied.push_back (applySettings (processor, c.settings (index)));
        });

        ReferenceTapeEngine reference (c.sampleRate, kSeed);
        // Indexing applied by block number requires the reference render to call this for the same
        // block indices, in the same order, as the processor render did.
        const auto expected = renderReference (reference, input, c.blocks, [&] (int index) { return applied[(size_t) index]; });

        const auto difference = largestDifference (actual, expected);
        EXPECT_LE (difference.largest, kMargin) << difference;
        // Without this check, both engines could pass the first expectation by leaving the signal
        // untouched.
        EXPECT_GT (largestDifference (actual, input).largest, 0.1f) << "the tape changes the signal";
    }
}

// With the same settings on every block, the first render must match a reference whose wow
// oscillator starts at 440 Hz, and must differ from one that starts at the set rate; a second
// preparation must match a reference that starts at the rate.
TEST (TapeEngineReference, FirstPreparationGlidesFrom440HzAndLaterOnesStartAtTheRate)
{
    const double fs = 44100.0;
    const auto input = makeProgramme (2, 44100, fs);
    TapeSettings settings;
    settings.wowDepth = 100.0f;
    settings.wowRate = 0.5f;

    TaveluneAudioProcessor processor;
    // Settings are applied once, before preparation, and the same returned values are replayed for
    // every reference block.
    const auto applied = applySettings (processor, settings);
    const auto sameSettings = [&] (int) { return applied; };

    processor.prepareToPlay (fs, 512);
    TaveluneAudioProcessorTestAccess::seed (processor, kSeed);
    const auto first = renderProcessor (processor, input, fixedBlocks (512));

    // The third argument is the oscillator frequency the reference starts from.
    ReferenceTapeEngine gliding (fs, kSeed, 440.0f);
    EXPECT_LE (largestDifference (first, renderReference (gliding, input, fixedBlocks (512), sameSettings)).largest, kMargin);

    // Without the glide the first 50 ms would sweep slowly: the outputs part at once.
    ReferenceTapeEngine notGliding (fs, kSeed, applied.wowRate);
    EXPECT_GT (largestDifference (first, renderReference (notGliding, input, fixedBlocks (512), sameSettings)).largest, 0.01f);

    // A second preparation clears every state, keeps the oscillator at the last rate and the random
    // sequence where it was.
    processor.prepareToPlay (fs, 512);
    // A new seed after the second preparation lets the restarted reference begin from that seed as
    // well.
    TaveluneAudioProcessorTestAccess::seed (processor, kSeed + 1);
    const auto second = renderProcessor (processor, input, fixedBlocks (512));

    ReferenceTapeEngine restarted (fs, kSeed + 1, applied.wowRate);
    const auto difference = largestDifference (second, renderReference (restarted, input, fixedBlocks (512), sameSettings));
    EXPECT_LE (difference.largest, kMargin) << difference;
}
