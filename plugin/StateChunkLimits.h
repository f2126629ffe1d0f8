#pragma once

// What a state chunk handed to setStateInformation may hold at most. Anything beyond is refused
// before JUCE's XML reader sees it, and so is a chunk whose state would save beyond it.

// Elements, counted by their '<': JUCE's reader, and the trees made from what it reads, go one
// call deeper for each level of nesting. A saved state has twelve.
constexpr long kMaxStateElements = 512;

// Bytes, the whole chunk as the host hands it over (magic, length, text and its zero). A saved
// state takes about 600; the rest is room for children the plug-in does not know, which a restore
// keeps. Some texts take JUCE's reader time that grows with the square of their size; up to this
// size none holds a restore up for more than about 15 ms in a Release build (tavelune-bench).
constexpr int kMaxStateChunkBytes = 16384;
