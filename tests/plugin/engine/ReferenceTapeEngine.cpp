/*
 * Runs the tape effect on up to two channels one sample at a time. A wow oscillator plus random
 * drift moves a fractional delay, and the delayed sample is saturated, low-passed and limited. An
 * automatic gain matches output power to input power, then hiss and crackle are added and the
 * output gain scales every channel. Smoothers, holds and the random generator carry over between
 * process calls, so a render can be split into blocks.
 */
#include "plugin/engine/ReferenceTapeEngine.h"

#include <cmath>

// Deliberately plain: literal numbers, one sample at a time, noise added in place, so that a
// wrong constant or order in the plug-in's code does not reappear here.

ReferenceTapeEngine::ReferenceTapeEngine (double sampleRate, juce::int64 seed, float oscillatorHz)
    : fs (sampleRate), random (seed), lfo ([] (float x) { return std::sin (x); })
{
    const juce::dsp::ProcessSpec spec { sampleRate, 8192, 2 };

    // Forced, so the oscillator starts at oscillatorHz; the unforced setFrequency in process then
    // glides from it to wowRate.
    lfo.setFrequency (oscillatorHz, true);
    lfo.prepare (spec);

    for (auto& d : delays)
    {
        d.prepare (spec);
        // 20 ms plus four samples: 44.1 kHz gives 882 + 4 = 886, and the longest delay read below
        // is 6 + 3 + 2 = 11 ms.
        d.setMaximumDelayInSamples ((int) std::ceil (sampleRate * 0.02) + 4);
    }

    for (auto& f : filters)
    {
        f.prepare (spec);
        f.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }
}

void ReferenceTapeEngine::process (juce::AudioBuffer<float>& buffer, const TapeSettings& p)
{
    const auto channels = std::min (buffer.getNumChannels(), 2);
    const auto fsf = (float) fs;

    const float depthMs = p.wowDepth * 0.01f * 3.0f;
    const float drift = p.wowDrift * 0.01f;
    const float hissAmp = p.hiss * 0.01f * 0.0875f;
    const float tone = p.hissTone * 0.01f;
    const float wear = p.hissAge * 0.01f;
    const float ageAmt = p.age * 0.01f;
    const float mixAmt = p.mix * 0.01f;
    const float outGain = powf (10.0f, p.output * 0.05f);

    // Age pulls the aged cutoff from 12 kHz down to 2.5 kHz, and mix moves geometrically between
    // the open and aged cutoffs: mix 0 gives fOpen (19845 Hz at 44.1 kHz), mix 100 gives fAged,
    // 7250 Hz at age 50.
    const float fOpen = std::min ((float) (fs * 0.45), 20000.0f);
    const float fAged = std::min (fOpen, 12000.0f - 9500.0f * ageAmt);
    const float cutoff = powf (fOpen / fAged, 1.0f - mixAmt) * fAged;
    const float baseDelay = (float) (fs * 0.006);
    const float depthSamples = (float) ((double) depthMs * 0.001 * fs) * mixAmt;
    const float driftSamples = (float) (fs * 0.002) * drift;
    // Drive runs from 1 to 4 with age; hissTone 70 gives a hiss cutoff of 8760 Hz and a toneGain
    // of 1.45.
    const float drive = ageAmt * 3.0f + 1.0f;
    const float hissCutoff = tone * 10800.0f + 1200.0f;
    const float toneGain = (1.0f - tone) * 1.5f + 1.0f;
    const float crackleChance = wear * 0.0006f;

    const float cDrift = 1.0f - expf (-18.849556f / fsf);
    const float cWobble = 1.0f - expf (-25.132742f / fsf);
    const float cHiss = 1.0f - expf (hissCutoff * -6.2831855f / fsf);
    // Each coefficient is a one-pole step of 1 - exp(-1 / (fs·T)): envelope 5 ms up and 150 ms
    // down, gate 10 ms open and 250 ms closed, limiter 5 ms down and 120 ms up, power 300 ms.
    const float cEnvUp = 1.0f - expf (-1.0f / (fsf * 0.005f));
    const float cEnvDown = 1.0f - expf (-1.0f / (fsf * 0.15f));
    const float cGateOpen = 1.0f - expf (-1.0f / (fsf * 0.01f));
    const float cGateClose = 1.0f - expf (-1.0f / (fsf * 0.25f));
    const float cLimDown = 1.0f - expf (-1.0f / (fsf * 0.005f));
    const float cLimUp = 1.0f - expf (-1.0f / (fsf * 0.12f));
    const float cPower = 1.0f - expf (-1.0f / (fsf * 0.3f));

    lfo.setFrequency (p.wowRate);
    filters[0].setCutoffFrequency (cutoff);
    filters[1].setCutoffFrequency (cutoff);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float sweep = lfo.processSample (0.0f);

        // Holds start at 0, so the first sample draws a target, held for 20 to 100 ms while
        // driftValue glides toward it.
        driftHold = driftHold - 1;
        if (driftHold <= 0)
        {
            driftHold = (int) ((random.nextDouble() * 0.08 + 0.02) * fs);
            driftTarget = random.nextFloat() * 2.0f - 1.0f;
        }
        driftValue = (driftTarget - driftValue) * cDrift + driftValue;

        wobbleHold = wobbleHold - 1;
        if (wobbleHold <= 0)
        {
            wobbleHold = (int) ((random.nextDouble() * 0.15 + 0.05) * fs);
            wobbleTarget = random.nextFloat() * 2.0f - 1.0f;
        }
        wobbleValue = (wobbleTarget - wobbleValue) * cWobble + wobbleValue;

        // The random draw happens every sample whatever the wear, so hissAge does not shift the
        // later draws.
        crackle = crackle * 0.85f;
        const float u = random.nextFloat();
        if (crackleChance > u)
            crackle = 1.0f;

        const float wearMod = wear * wobbleValue * 0.7f + 1.0f;

        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max (peak, std::fabs (buffer.getSample (c, i)));

        envelope = (peak - envelope) * (peak > envelope ? cEnvUp : cEnvDown) + envelope;

        // An envelope of 0.004 closes the gate and 0.024 opens it fully; 0.014 gives 0.5.
        float g = (envelope - 0.004f) / 0.02f;
        g = g < 0.0f ? 0.0f : std::min (1.0f, g);
        gate = (g - gate) * (g > gate ? cGateOpen : cGateClose) + gate;
        const float gateFactor = p.noiseMode == 1 ? gate : 1.0f;

        // Above 0.12 the excess is halved: a peak of 0.5 wants (0.12 + 0.19) / 0.5 = 0.62, and a
        // peak of 1 wants 0.56.
        const float limTarget = peak > 0.12f ? ((peak - 0.12f) * 0.5f + 0.12f) / peak : 1.0f;
        limiter = (limTarget - limiter) * (limiter > limTarget ? cLimDown : cLimUp) + limiter;
        const float limApplied = (limiter - 1.0f) * mixAmt + 1.0f;

        float w[2] = {}, noise[2] = {}, sumIn = 0.0f, sumOut = 0.0f;

        for (int c = 0; c < channels; ++c)
        {
            const float x = buffer.getSample (c, i);
            delays[(size_t) c].pushSample (0, x);
            float d = sweep * depthSamples + baseDelay;
            d = d + driftSamples * driftValue;
            const float y = delays[(size_t) c].popSample (0, d);
            const float s = (tanhf (y * drive) / drive - y) * mixAmt + y;
            w[c] = filters[(size_t) c].processSample (0, s) * limApplied;

            // Noise draws happen only with noise on, so switching it changes the random sequence
            // for drift, wobble and crackle.
            if (p.noiseEnabled)
            {
                const float r1 = random.nextFloat() * 2.0f - 1.0f;
                hissState[c] = (r1 * hissAmp * 0.05f - hissState[c]) * cHiss + hissState[c];
                const float r2 = random.nextFloat() * 2.0f - 1.0f;
                noise[c] = (r2 * crackle * hissAmp * 0.25f + toneGain * hissState[c] * wearMod) * gateFactor;
            }

            // The powers compare the dry input with the signal before noise, so hiss never moves
            // the automatic gain.
            sumIn = sumIn + x * x;
            sumOut = sumOut + w[c] * w[c];
        }

        powerIn = (sumIn - powerIn) * cPower + powerIn;
        powerOut = (sumOut - powerOut) * cPower + powerOut;

        // At or below 1e-10 on either side the gain is held rather than recomputed; otherwise it
        // is clamped to 0.25 to 4.
        if (powerIn > 1e-10f && powerOut > 1e-10f)
        {
            gain = sqrtf (powerIn / powerOut);
            gain = gain < 0.25f ? 0.25f : std::min (4.0f, gain);
        }

        // Noise joins after the automatic gain and before the output gain.
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, (w[c] * gain + noise[c]) * outGain);
    }

    for (int c = channels; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, buffer.getSample (c, i) * outGain);
}
