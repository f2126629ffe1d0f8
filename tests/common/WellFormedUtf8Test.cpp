/*
 * Checks isWellFormedUtf8 against a table of byte strings, each paired with the answer it must
 * give, and names every row that gets the wrong answer.
 */
#include "common/WellFormedUtf8.h"

#include <gtest/gtest.h>

#include <string>

// The edges of Unicode's table of well-formed byte sequences, one row each side.
TEST (WellFormedUtf8, AcceptsExactlyTheWellFormedSequences)
{
    // The bytes are held in a std::string so that a zero byte can be part of a case; that row
    // passes the length 3 explicitly, because building it from "a\0b" alone would stop at the zero
    // and leave just "a".
    struct Case { const char* name; std::string bytes; bool wellFormed; };
    // Rows come in pairs around each boundary: for example, C2 80 is the lowest two-byte sequence
    // and C1 BF, just below it, is overlong. The last five rows cut a sequence short or break it
    // up.
    const Case cases[] = {
        { "empty",                          "",                     true },
        { "ASCII and a zero byte",          std::string ("a\0b", 3), true },
        { "two bytes, lowest",              "\xc2\x80",             true },
        { "two bytes, overlong",            "\xc1\xbf",             false },
        { "two bytes, highest",             "\xdf\xbf",             true },
        { "three bytes after E0, lowest",   "\xe0\xa0\x80",         true },
        { "three bytes after E0, overlong", "\xe0\x9f\xbf",         false },
        { "last before the surrogates",     "\xed\x9f\xbf",         true },
        { "first surrogate",                "\xed\xa0\x80",         false },
        { "U+FFFF",                         "\xef\xbf\xbf",         true },
        { "four bytes after F0, lowest",    "\xf0\x90\x80\x80",     true },
        { "four bytes after F0, overlong",  "\xf0\x8f\xbf\xbf",     false },
        { "U+10FFFF",                       "\xf4\x8f\xbf\xbf",     true },
        { "beyond U+10FFFF",                "\xf4\x90\x80\x80",     false },
        { "lead byte F5",                   "\xf5\x80\x80\x80",     false },
        { "lone continuation byte",         "\x80",                 false },
        { "lead byte at the end",           "a\xc3",                false },
        { "lead byte before a lead byte",   "\xd0\xd0",             false },
        { "continuation missing",           "\xe2\x82",             false },
        { "ASCII where a continuation goes","\xe2\x41\x82",         false },
    };

    // EXPECT_EQ keeps going after a failure, so one run reports every wrong row, each tagged with
    // its name.
    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes), c.wellFormed) << c.name;
}
