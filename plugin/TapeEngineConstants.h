#pragma once

// The tape engine's fixed scales, times and levels. Floats stay floats and doubles stay doubles:
// the engine's results depend on exactly which precision each product is computed in.
namespace TapeEngineConstants
{
// The sample rates the engine runs at: from the lowest rate audio hardware offers to the highest.
// Outside them (0 Hz, negative, NaN, infinite, or absurdly low or high) the wow oscillator would
// never finish a step or the delay lines would be sized from nonsense, so the engine runs at the
// rate it has before its first preparation.
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 768000.0;
constexpr double fallbackSampleRate = 44100.0;

// Input beyond +24 dBFS is held there, a level no real signal reaches; non-finite input is
// silence. One sample can then pull the input power toward no more than 2 x 16 x 16, and the
// 300 ms power follower forgets that within 3.5 s at every accepted rate, to well under 1 dB of
// automatic gain even under a programme peaking at -40 dBFS.
constexpr float maxInputLevel = 16.0f;

// Parameter scaling.
constexpr float percent = 0.01f;
constexpr float maxWowDepthMs = 3.0f;
constexpr float maxHissLevel = 0.0875f;

// Tape filter: open (no tape effect) and aged cutoffs.
constexpr double openCutoffPerSampleRate = 0.45;
constexpr float openCutoffLimitHz = 20000.0f;
constexpr float newTapeCutoffHz = 12000.0f;
constexpr float agedCutoffDropHz = 9500.0f;

// Delay line: 6 ms base, a sweep of up to 3 ms and a drift of up to 2 ms, inside 20 ms plus the
// interpolator's reach.
constexpr double baseDelaySeconds = 0.006;
constexpr double secondsPerMs = 0.001;
constexpr double maxDriftSeconds = 0.002;
constexpr double maxDelaySeconds = 0.02;
constexpr int maxDelayExtraSamples = 4;

// Saturation drive grows with age from 1 to 4.
constexpr float driveGrowth = 3.0f;

// Hiss colour.
constexpr float hissCutoffSpanHz = 10800.0f;
constexpr float minHissCutoffHz = 1200.0f;
constexpr float darkHissBoost = 1.5f;
constexpr float hissInputScale = 0.05f;

// Crackle and the wobble of the hiss level.
constexpr float maxCrackleChance = 0.0006f;
constexpr float crackleDecay = 0.85f;
constexpr float crackleScale = 0.25f;
constexpr float wobbleDepth = 0.7f;

// Drift and wobble targets are held 20 to 100 ms and 50 to 200 ms.
constexpr double driftHoldSpanSeconds = 0.08;
constexpr double minDriftHoldSeconds = 0.02;
constexpr double wobbleHoldSpanSeconds = 0.15;
constexpr double minWobbleHoldSeconds = 0.05;

// One-pole rates: -2 pi times 3 Hz (drift), 4 Hz (wobble) and 1 Hz (scaled by the hiss cutoff).
constexpr float driftRadiansPerSecond = -18.849556f;
constexpr float wobbleRadiansPerSecond = -25.132742f;
constexpr float minusTwoPi = -6.2831855f;

// One-pole time constants in seconds.
constexpr float envelopeAttackSeconds = 0.005f;
constexpr float envelopeReleaseSeconds = 0.15f;
constexpr float gateOpenSeconds = 0.01f;
constexpr float gateCloseSeconds = 0.25f;
constexpr float limiterAttackSeconds = 0.005f;
constexpr float limiterReleaseSeconds = 0.12f;
constexpr float powerSeconds = 0.3f;

// Noise gate: closed at an envelope of 0.004, fully open 0.02 above that.
constexpr float gateFloor = 0.004f;
constexpr float gateSpan = 0.02f;

// Limiter: 2:1 above 0.12.
constexpr float limiterThreshold = 0.12f;
constexpr float limiterSlope = 0.5f;

// Automatic gain.
constexpr float powerFloor = 1e-10f;
constexpr float minAutoGain = 0.25f;
constexpr float maxAutoGain = 4.0f;
} // namespace TapeEngineConstants
