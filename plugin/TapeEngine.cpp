// The tape engine: wow and drift through a modulated delay, saturation, the tape low-pass, a
// limiter, automatic gain, then hiss and crackle, then the output gain.
//
// Every formula is single precision and evaluated in the operand order written here unless it is
// marked double: a rearranged product gives different samples.
#include "plugin/ParameterIds.h"
#include "plugin/TapeEngineConstants.h"
#include "plugin/TaveluneAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

using namespace TapeEngineConstants;

namespace
{
// Every block reads the parameters in the order of ParameterIds::all.
constexpr size_t numRawParameters = std::size (ParameterIds::all);

// Where a parameter's value stands in a block's reading; an ID not in the list does not compile.
constexpr size_t rawIndexOf (std::string_view id)
{
    size_t index = 0;

    // Evaluated at compile time for each enumerator below, so the scan costs nothing per block;
    // were an ID listed twice, its first position would win.
    while (ParameterIds::all[index] != id)
        ++index;

    return index;
}

// Each enumerator is the position of its ID in ParameterIds::all, so raw[wowRate] and the rest
// pick values out of a block's snapshot whatever order that list has.
enum RawParameterIndex : size_t
{
    wowRate = rawIndexOf (ParameterIds::wowRate),
    wowDepth = rawIndexOf (ParameterIds::wowDepth),
    wowDrift = rawIndexOf (ParameterIds::wowDrift),
    hiss = rawIndexOf (ParameterIds::hiss),
    hissTone = rawIndexOf (ParameterIds::hissTone),
    hissAge = rawIndexOf (ParameterIds::hissAge),
    noiseEnabled = rawIndexOf (ParameterIds::noiseEnabled),
    noiseMode = rawIndexOf (ParameterIds::noiseMode),
    age = rawIndexOf (ParameterIds::age),
    mix = rawIndexOf (ParameterIds::mix),
    output = rawIndexOf (ParameterIds::output)
};

// Two delay lines, two filters and two hiss states exist, so only the first two channels are
// processed; any further channel is only bounded on input and scaled by the output gain.
constexpr int maxEngineChannels = 2;

// Everything a block derives from the parameters and the sample rate before its first sample.
struct BlockValues
{
    float wowHz, depthMs, driftAmount, hissAmp, toneAmount, wearAmount;
    bool noiseOn, triggered;
    float ageAmount, mixAmount, outGain;
    float fOpen, fAged, cutoff, baseDelay, depthSamples, driftSamples, drive, hissCutoff, hissToneGain,
          crackleChance;
};

BlockValues makeBlockValues (const float (&raw)[numRawParameters], double fs)
{
    BlockValues v;
    v.wowHz = raw[wowRate];
    // Percent values are scaled by 0.01: a wow depth of 50 gives 0.5 x 3 = 1.5 ms.
    v.depthMs = raw[wowDepth] * percent * maxWowDepthMs;
    v.driftAmount = raw[wowDrift] * percent;
    v.hissAmp = raw[hiss] * percent * maxHissLevel;
    v.toneAmount = raw[hissTone] * percent;
    v.wearAmount = raw[hissAge] * percent;
    v.noiseOn = raw[noiseEnabled] > 0.5f;
    v.triggered = (int) raw[noiseMode] == NoiseMode::triggered;
    v.ageAmount = raw[age] * percent;
    v.mixAmount = raw[mix] * percent;
    v.outGain = juce::Decibels::decibelsToGain (raw[output]);

    // The open cutoff is 0.45 of the rate, up to 20 kHz: 19845 Hz at 44.1 kHz, 20000 Hz at 48 kHz,
    // 3600 Hz at 8 kHz.
    v.fOpen = std::min ((float) (fs * openCutoffPerSampleRate), openCutoffLimitHz);
    // Age lowers the aged cutoff from 12000 Hz to 2500 Hz at an age of 100, never above the open
    // cutoff.
    v.fAged = std::min (v.fOpen, newTapeCutoffHz - agedCutoffDropHz * v.ageAmount);
    // Mix moves the cutoff geometrically: mix 0 gives the open cutoff, mix 1 the aged one, and
    // with 20000 and 2500 Hz a mix of 0.5 gives sqrt(8) x 2500, about 7071 Hz.
    v.cutoff = std::pow (v.fOpen / v.fAged, 1.0f - v.mixAmount) * v.fAged;
    v.baseDelay = (float) (fs * baseDelaySeconds);
    // The sweep goes through double to samples and then scales with mix: 3 ms at 48 kHz is 144
    // samples at full mix.
    v.depthSamples = (float) ((double) v.depthMs * secondsPerMs * fs) * v.mixAmount;
    // Drift does not scale with mix: full drift at 48 kHz is 96 samples.
    v.driftSamples = (float) (fs * maxDriftSeconds) * v.driftAmount;
    v.drive = v.ageAmount * driveGrowth + 1.0f;
    v.hissCutoff = v.toneAmount * hissCutoffSpanHz + minHissCutoffHz;
    // A darker hiss is louder: 2.5 times at a tone of 0, 1 at a tone of 100.
    v.hissToneGain = (1.0f - v.toneAmount) * darkHissBoost + 1.0f;
    // A per-sample chance: at full wear and 48 kHz about 0.0006 x 48000, some 29 crackles a second
    // on average.
    v.crackleChance = v.wearAmount * maxCrackleChance;
    return v;
}

// The share of the way a follower moves per sample for a time constant: 0.3 s at 48 kHz gives
// about 1/14400.
float onePoleCoefficient (float seconds, float fsf)
{
    return 1.0f - std::exp (-1.0f / (fsf * seconds));
}

struct Coefficients
{
    float drift, wobble, hiss, envUp, envDown, gateOpen, gateClose, limDown, limUp, power;
};

Coefficients makeCoefficients (float hissCutoff, float fsf)
{
    // The first three put a frequency straight into the exponent, exp(-2 pi f / fs): 3 Hz for
    // drift, 4 Hz for wobble, the hiss cutoff for hiss.
    return { 1.0f - std::exp (driftRadiansPerSecond / fsf),
             1.0f - std::exp (wobbleRadiansPerSecond / fsf),
             1.0f - std::exp (hissCutoff * minusTwoPi / fsf),
             onePoleCoefficient (envelopeAttackSeconds, fsf),
             onePoleCoefficient (envelopeReleaseSeconds, fsf),
             onePoleCoefficient (gateOpenSeconds, fsf),
             onePoleCoefficient (gateCloseSeconds, fsf),
             onePoleCoefficient (limiterAttackSeconds, fsf),
             onePoleCoefficient (limiterReleaseSeconds, fsf),
             onePoleCoefficient (powerSeconds, fsf) };
}

void followOnePole (float& state, float target, float coefficient)
{
    // A coefficient of 1 jumps to the target and 0 holds the state.
    state = (target - state) * coefficient + state;
}

// Samples until the next random target: (span x random + minimum) seconds, truncated.
int drawHold (juce::Random& random, double spanSeconds, double minSeconds, double fs)
{
    // At 48 kHz a drift draw of 0.5 gives (0.5 x 0.08 + 0.02) x 48000 = 2880 samples; the minimum
    // keeps every hold at least 160 samples at any accepted rate.
    return (int) ((random.nextDouble() * spanSeconds + minSeconds) * fs);
}

float drawBipolar (juce::Random& random)
{
    return random.nextFloat() * 2.0f - 1.0f;
}

// NaN fails both comparisons and is refused with the rest.
bool isAcceptedSampleRate (double sampleRate)
{
    return sampleRate >= minSampleRate && sampleRate <= maxSampleRate;
}

// Non-finite samples become silence and finite ones stay within the input bound, so nothing the
// host sends can take the engine's state out of the finite range.
void boundInput (float* samples, int n)
{
    // Selects rather than branches, so that the loop vectorises.
    for (int i = 0; i < n; ++i)
    {
        const auto x = samples[i];
        const auto held = std::min (std::max (x, -maxInputLevel), maxInputLevel);
        // Only finite samples pass the test, so 20 becomes 16 and -20 becomes -16, while infinity
        // and NaN become 0.
        samples[i] = std::abs (x) <= std::numeric_limits<float>::max() ? held : 0.0f;
    }
}
} // namespace

std::array<std::atomic<float>*, TaveluneAudioProcessor::numRawParameterValues>
    TaveluneAudioProcessor::findRawParameterValues (juce::AudioProcessorValueTreeState& state)
{
    // Ties the header's count to the length of ParameterIds::all, so changing one without the
    // other fails to compile.
    static_assert (numRawParameters == numRawParameterValues);

    std::array<std::atomic<float>*, numRawParameterValues> values;

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Filled in the order of ParameterIds::all, so slot i here is the RawParameterIndex that
        // makeBlockValues reads.
        values[i] = state.getRawParameterValue (ParameterIds::all[i]);
        jassert (values[i] != nullptr);
    }

    return values;
}

void TaveluneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Every later size and coefficient derives from currentSampleRate, so a rejected host rate
    // never reaches them.
    currentSampleRate = isAcceptedSampleRate (sampleRate) ? sampleRate : fallbackSampleRate;

    const juce::dsp::ProcessSpec spec { currentSampleRate, (juce::uint32) samplesPerBlock,
                                        (juce::uint32) getTotalNumOutputChannels() };
    wowLfo.prepare (spec);

    // At 48 kHz ceil(960) + 4 = 964 samples, above the 11 ms the delay reaches at full settings,
    // leaving room for the third-order interpolator.
    const auto maxDelay = (int) std::ceil (currentSampleRate * maxDelaySeconds) + maxDelayExtraSamples;

    for (auto& line : delayLines)
    {
        line.prepare (spec);
        line.setMaximumDelayInSamples (maxDelay);
        line.reset();
    }

    for (auto& filter : tapeFilters)
    {
        filter.prepare (spec);
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        filter.reset();
    }

    // Holds of 0 make the first sample draw fresh drift and wobble targets, since each countdown
    // is tested after decrementing.
    wowDriftHold = 0;
    wowDriftTarget = 0.0f;
    wowDriftValue = 0.0f;
    hissFilterState[0] = 0.0f;
    hissFilterState[1] = 0.0f;
    wobbleHold = 0;
    wobbleTarget = 0.0f;
    wobbleValue = 0.0f;
    crackleLevel = 0.0f;
    inputEnvelope = 0.0f;
    noiseGate = 0.0f;
    // Limiter and automatic gain start at unity, so the first samples pass at their own level
    // until the followers move.
    limiterGain = 1.0f;
    inputPower = 0.0f;
    outputPower = 0.0f;
    autoGain = 1.0f;

    // Sized here so that processBlock's resize, which avoids reallocating, finds room for blocks
    // up to samplesPerBlock.
    noiseBuffer.setSize (maxEngineChannels, samplesPerBlock);
    // Set last, so the engine runs only after every line, filter and buffer above is prepared.
    enginePrepared = true;
}

void TaveluneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Hosts prepare before they process; should one not, the delay lines have no channels yet and
    // the block passes through untouched.
    if (! enginePrepared)
        return;

    juce::ScopedNoDenormals noDenormals;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        boundInput (buffer.getWritePointer (ch), buffer.getNumSamples());

    const auto numCh = std::min (buffer.getNumChannels(), maxEngineChannels);
    const auto n = buffer.getNumSamples();
    const auto fs = currentSampleRate;

    float raw[numRawParameters];

    // One snapshot per block: a parameter change takes effect at the next block, never mid-block.
    for (size_t i = 0; i < numRawParameters; ++i)
        raw[i] = rawParameterValues[i]->load();

    const auto v = makeBlockValues (raw, fs);

    wowLfo.setFrequency (v.wowHz);

    for (auto& filter : tapeFilters)
        filter.setCutoffFrequency (v.cutoff);

    // Recomputed each block because the hiss cutoff follows the tone; the other nine depend only
    // on the rate.
    const auto c = makeCoefficients (v.hissCutoff, (float) fs);

    float* audio[maxEngineChannels] = {};
    float* noise[maxEngineChannels] = {};

    for (int ch = 0; ch < numCh; ++ch)
        audio[ch] = buffer.getWritePointer (ch);

    // Old content is not kept, and the clear leaves silence wherever noise is off or a channel is
    // unprocessed.
    noiseBuffer.setSize (maxEngineChannels, n, false, false, true);
    noiseBuffer.clear();

    for (int ch = 0; ch < numCh; ++ch)
        noise[ch] = noiseBuffer.getWritePointer (ch);

    for (int i = 0; i < n; ++i)
    {
        // Fed 0, the oscillator returns the bare sine, from -1 to 1.
        const auto lfo = wowLfo.processSample (0.0f);

        if (--wowDriftHold <= 0)
        {
            wowDriftHold = drawHold (random, driftHoldSpanSeconds, minDriftHoldSeconds, fs);
            wowDriftTarget = drawBipolar (random);
        }

        // The value glides toward its held target through a 3 Hz follower, so a new target never
        // steps the delay.
        followOnePole (wowDriftValue, wowDriftTarget, c.drift);

        if (--wobbleHold <= 0)
        {
            wobbleHold = drawHold (random, wobbleHoldSpanSeconds, minWobbleHoldSeconds, fs);
            wobbleTarget = drawBipolar (random);
        }

        followOnePole (wobbleValue, wobbleTarget, c.wobble);

        // The crackle draw happens every sample, whatever the noise settings.
        crackleLevel = crackleLevel * crackleDecay;

        // nextFloat never falls below 0, so a chance of 0 never fires; a crackle restarts at 1 and
        // falls by 0.85 a sample, to about 0.2 after 10.
        if (v.crackleChance > random.nextFloat())
            crackleLevel = 1.0f;

        // Full wear swings the hiss level between 0.3 and 1.7 times with the wobble; no wear
        // leaves it at 1.
        const auto wearMod = v.wearAmount * wobbleValue * wobbleDepth + 1.0f;

        auto peak = 0.0f;

        // One peak over the processed channels drives a single envelope and limiter, so both
        // channels get the same gain.
        for (int ch = 0; ch < numCh; ++ch)
            peak = std::max (peak, std::abs (audio[ch][i]));

        followOnePole (inputEnvelope, peak, peak > inputEnvelope ? c.envUp : c.envDown);

        // An envelope of 0.014 gives (0.014 - 0.004) / 0.02 = 0.5; the next line clamps the target
        // to 0 to 1.
        auto gateTarget = (inputEnvelope - gateFloor) / gateSpan;
        gateTarget = gateTarget < 0.0f ? 0.0f : std::min (1.0f, gateTarget);
        followOnePole (noiseGate, gateTarget, gateTarget > noiseGate ? c.gateOpen : c.gateClose);
        // The gate is followed in every mode but applied only in the triggered one.
        const auto gateFactor = v.triggered ? noiseGate : 1.0f;

        // The limiter follows the dry input.
        const auto limTarget = peak > limiterThreshold
                                   ? ((peak - limiterThreshold) * limiterSlope + limiterThreshold) / peak
                                   : 1.0f;
        // A peak of 0.5 gives ((0.5 - 0.12) x 0.5 + 0.12) / 0.5 = 0.62; the gain falls toward it
        // in 5 ms and recovers in 120 ms.
        followOnePole (limiterGain, limTarget, limiterGain > limTarget ? c.limDown : c.limUp);
        // Gain 0.62 at mix 0.5 applies 0.81; mix 0 leaves the signal unlimited.
        const auto limApplied = (limiterGain - 1.0f) * v.mixAmount + 1.0f;

        // At full depth and drift this swings between 6 - 3 - 2 = 1 ms and 6 + 3 + 2 = 11 ms,
        // inside the 20 ms the lines were sized for.
        const auto delay = (lfo * v.depthSamples + v.baseDelay) + v.driftSamples * wowDriftValue;
        float processed[maxEngineChannels];
        auto sumIn = 0.0f;
        auto sumOut = 0.0f;

        for (int ch = 0; ch < numCh; ++ch)
        {
            const auto x = audio[ch][i];
            delayLines[(size_t) ch].pushSample (0, x);
            const auto y = delayLines[(size_t) ch].popSample (0, delay);
            // Dividing by drive keeps quiet signals near unity; at drive 4 and full mix a y of 0.5
            // comes out near 0.24.
            const auto saturated = (std::tanh (y * v.drive) / v.drive - y) * v.mixAmount + y;
            const auto filtered = tapeFilters[(size_t) ch].processSample (0, saturated);
            // Mix never crossfades with the dry input; it sets how much each stage acts on the
            // delayed signal.
            const auto w = filtered * limApplied;

            // These two draws per channel happen only with noise on, so the noise switch and
            // channel count shift the random sequence later holds and crackles see.
            if (v.noiseOn)
            {
                const auto r1 = drawBipolar (random);
                followOnePole (hissFilterState[ch], r1 * v.hissAmp * hissInputScale, c.hiss);
                const auto r2 = drawBipolar (random);
                noise[ch][i] = (r2 * crackleLevel * v.hissAmp * crackleScale
                                + v.hissToneGain * hissFilterState[ch] * wearMod) * gateFactor;
            }

            processed[ch] = w;
            // Powers are summed, not averaged, on both sides, so their ratio does not depend on
            // the channel count.
            sumIn = sumIn + x * x;
            sumOut = sumOut + w * w;
        }

        followOnePole (inputPower, sumIn, c.power);
        followOnePole (outputPower, sumOut, c.power);

        // In silence either power sinks below the floor and the gain keeps its last value instead
        // of dividing by near zero.
        if (inputPower > powerFloor && outputPower > powerFloor)
        {
            // Input power four times the output gives 2; the clamp keeps the gain between 0.25 and
            // 4.
            const auto gain = std::sqrt (inputPower / outputPower);
            autoGain = gain < minAutoGain ? minAutoGain : std::min (maxAutoGain, gain);
        }

        for (int ch = 0; ch < numCh; ++ch)
            audio[ch][i] = processed[ch] * autoGain;
    }

    // The noise joins after the automatic gain; the output gain covers every channel of the block.
    for (int ch = 0; ch < numCh; ++ch)
        buffer.addFrom (ch, 0, noiseBuffer, ch, 0, n, 1.0f);

    buffer.applyGain (v.outGain);
}
