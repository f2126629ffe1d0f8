#pragma once

#include <cstddef>

// JUCE's VST3 wrapper keeps data of its own (the bypass) in the trailer of every chunk it saves: a
// juce::ValueTree in JUCE's binary form, which it reads back with juce::ValueTree::readFromData.
// That reader trusts every count it meets: a child count near 2^31 overflows its allocation's size,
// an array count of 2^31 makes it add two billion values, a binary value's size makes it allocate up
// to 2 GB, and nesting goes as deep as the bytes allow. The module's copy of the wrapper hands
// the data over only when this says it is safe, and ignores the chunk otherwise.
//
// Safe: at most kMaxJucePrivateDataBytes, exactly one tree in the form JUCE writes it, with nothing
// after it: texts well-formed UTF-8 ending within the data, names and the type not empty, counts
// and sizes no larger than the bytes left, only the kinds of value JUCE writes, each of its exact
// size, and trees and arrays at most kMaxJucePrivateDataDepth deep. Empty data is safe too: the
// wrapper does not read it.
constexpr size_t kMaxJucePrivateDataBytes = 4096; // JUCE writes 29
constexpr int kMaxJucePrivateDataDepth = 8;       // JUCE writes 1

bool isSafeJucePrivateData (const void* data, size_t size);
