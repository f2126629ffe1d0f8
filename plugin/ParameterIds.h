#pragma once

// The ID texts of Tavelune's eleven parameters, and the choice indices of "noiseMode". Saved
// sessions store each value under its ID text and its index, and host automation follows the VST3
// parameter IDs derived from the texts, so none of them ever changes: a changed one would lose
// every value saved and automated under the old one. Everything that names a parameter takes its
// ID from here; the file holds constants only, so a tool that must not link the plug-in's code may
// include it too.
namespace ParameterIds
{
inline constexpr const char* wowRate = "wowRate";
inline constexpr const char* wowDepth = "wowDepth";
inline constexpr const char* wowDrift = "wowDrift";
inline constexpr const char* hiss = "hiss";
inline constexpr const char* hissTone = "hissTone";
inline constexpr const char* hissAge = "hissAge";
inline constexpr const char* noiseEnabled = "noiseEnabled";
inline constexpr const char* noiseMode = "noiseMode";
inline constexpr const char* age = "age";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";

// All eleven, in the order the layout creates them and hosts list them.
inline constexpr const char* all[] = { wowRate, wowDepth, wowDrift, hiss, hissTone, hissAge,
                                       noiseEnabled, noiseMode, age, mix, output };
} // namespace ParameterIds

// The values of "noiseMode": its choice indices, which sessions store.
namespace NoiseMode
{
inline constexpr int continuous = 0;
inline constexpr int triggered = 1;
} // namespace NoiseMode
