// The check that stands before JUCE's reader of its own data in a saved chunk's trailer: whatever
// JUCE writes passes, and what would make the reader overflow, allocate without bound, loop for
// billions of values or recurse without end does not.
#include "plugin/JucePrivateData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tree is serialised by JUCE's own writer and copied into a std::string, so each case checks
// the bytes JUCE itself produces.
std::string written (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}

// This adapts the pointer-and-length check to a std::string.
bool isSafe (const std::string& bytes)
{
    return isSafeJucePrivateData (bytes.data(), bytes.size());
}

// The tree carries the wrapper's type name and a single Bypass property.
juce::ValueTree privateData (bool bypass)
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", bypass, nullptr);
    return tree;
}

// A tree holding every kind of value JUCE writes, and a child with a child.
juce::ValueTree everyKind()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("int", 7, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", 0.25, nullptr);
    tree.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), nullptr);
    tree.setProperty ("empty text", "", nullptr);
    tree.setProperty ("binary", juce::MemoryBlock ("\0\1\2", 3), nullptr);
    // An array nested inside an array exercises reading a value that holds values.
    tree.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    tree.setProperty ("undefined", juce::var::undefined(), nullptr);
    // Undefined and void are written as separate kinds, so each gets its own property.
    tree.setProperty ("void", juce::var(), nullptr);

    juce::ValueTree child ("child"), grandchild ("grandchild");
    grandchild.setProperty ("Bypass", false, nullptr);
    child.appendChild (grandchild, nullptr);
    tree.appendChild (child, nullptr);
    return tree;
}

// Each pass wraps the current tree in a new parent, so the chain has `levels` trees; levels = 1
// gives one tree with no children.
juce::ValueTree nested (int levels)
{
    juce::ValueTree tree ("level");

    for (int i = 1; i < levels; ++i)
    {
        juce::ValueTree parent ("level");
        parent.appendChild (tree, nullptr);
        tree = parent;
    }

    return tree;
}

// This is the type name with its ending zero, 16 bytes in all. The explicit length keeps the zero,
// which a plain literal would stop at, and the hand-built cases vary only the bytes after it.
const std::string kType ("JUCEPrivateData\0", 16);

// The wrapper's tree with one binary value of this many bytes.
std::string withBinary (size_t bytes)
{
    // juce::MemoryBlock(bytes, true) holds `bytes` zero bytes, so the tree's size grows with the
    // argument.
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("b", juce::MemoryBlock (bytes, true), nullptr);
    return written (tree);
}
} // namespace

TEST (JucePrivateData, WhatJuceWritesIsSafeAndReadsBackTheSame)
{
    // A chain exactly kMaxJucePrivateDataDepth deep passes here, and one level more is refused
    // below, so that depth is the deepest accepted.
    const juce::ValueTree trees[] = { privateData (true), privateData (false), everyKind(),
                                      nested (kMaxJucePrivateDataDepth) };

    for (const auto& tree : trees)
    {
        const auto bytes = written (tree);
        SCOPED_TRACE (tree.getType().toString().toStdString() + ", " + std::to_string (bytes.size()) + " bytes");
        EXPECT_TRUE (isSafe (bytes));
        // Reading the bytes back to an equivalent tree shows that what passes is read as it was
        // written.
        EXPECT_TRUE (juce::ValueTree::readFromData (bytes.data(), bytes.size()).isEquivalentTo (tree));
    }

    // 29 bytes = the 16-byte type plus the 13 bytes checked in the next test.
    EXPECT_EQ (written (privateData (true)).size(), 29u); // as the wrapper saves it
    // Empty input counts as safe.
    EXPECT_TRUE (isSafe ({}));
}

TEST (JucePrivateData, WhatTheReaderWouldTrustIsRefused)
{
    const auto bypass = written (privateData (true));
    // This pins the bytes JUCE writes for the bypass tree, so the hand-built cases, which follow
    // the same shape, stay true to JUCE's encoding.
    ASSERT_EQ (bypass, kType + std::string ("\x01\x01" "Bypass\0" "\x01\x01\x02\x00", 13)); // the cases' shape

    struct Case { const char* name; std::string bytes; };
    // Each case starts from that shape and changes one thing; every one must be refused.
    const Case cases[] = {
        { "a child count near 2^31",    kType + std::string ("\x00\x04\xa8\x6c\x6c\x6c", 6) },
        { "a negative child count",     kType + std::string ("\x00\x81\x05", 3) },
        { "a count of five bytes",      kType + std::string ("\x00\x05\x01\x00\x00\x00\x00", 7) },
        { "more children than bytes",   kType + std::string ("\x00\x01\x09" "a\0\x00\x00", 7) },
        { "an array of 2^31 - 1",       kType + std::string ("\x01\x01" "a\0" "\x01\x02\x07\x04\xff\xff\xff\x7f\x00", 14) },
        { "a binary value of 2 GB",     kType + std::string ("\x01\x01" "a\0" "\x04\xff\xff\xff\x7f\x08\x00", 11) },
        { "a text without its zero",    kType + std::string ("\x01\x01" "a\0" "\x01\x05\x05" "abcd" "\x00", 12) },
        { "an int of the wrong size",   kType + std::string ("\x01\x01" "a\0" "\x01\x03\x01\x01\x00\x00", 10) },
        { "a kind JUCE never writes",   kType + std::string ("\x01\x01" "a\0" "\x01\x01\x0a\x00", 8) },
        { "an empty property name",     kType + std::string ("\x01\x01\x00\x00\x00", 5) },
        { "an empty type",              std::string ("\x00\x00\x00", 3) },
        { "a type that never ends",     std::string ("JUCEPrivateData") },
        { "a name that is not UTF-8",   kType + std::string ("\x01\x01\xc3\x00\x00\x00", 6) },
        { "a tree cut short",           bypass.substr (0, bypass.size() - 1) },
        { "bytes after the tree",       bypass + std::string (1, '\0') },
        { "nesting one level too deep", written (nested (kMaxJucePrivateDataDepth + 1)) },
        { "nesting a thousand deep",    written (nested (1000)) },
        { "more than the size bound",   withBinary (kMaxJucePrivateDataBytes) },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (isSafe (c.bytes)) << c.name;

    // The same tree 40 bytes smaller passes, so the refusal above comes from size and not from the
    // tree's shape.
    EXPECT_TRUE (isSafe (withBinary (kMaxJucePrivateDataBytes - 40)));
}
