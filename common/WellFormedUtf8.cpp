#include "common/WellFormedUtf8.h"

namespace
{
constexpr unsigned char kLowestContinuation = 0x80;
constexpr unsigned char kHighestContinuation = 0xbf;

// What may follow a lead byte: how many continuation bytes, and the narrower range allowed for
// the first of them where the wider one would give overlong forms, surrogates or code points
// beyond U+10FFFF. No bytes at all for a byte that cannot lead.
struct Sequence
{
    int continuations;
    unsigned char firstLowest = kLowestContinuation, firstHighest = kHighestContinuation;
};

Sequence sequenceAfter (unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf) return { 1 };
    if (lead == 0xe0)                 return { 2, 0xa0 };
    if (lead == 0xed)                 return { 2, kLowestContinuation, 0x9f };
    if (lead >= 0xe1 && lead <= 0xef) return { 2 };
    if (lead == 0xf0)                 return { 3, 0x90 };
    if (lead == 0xf4)                 return { 3, kLowestContinuation, 0x8f };
    if (lead >= 0xf1 && lead <= 0xf3) return { 3 };
    return { 0 };
}
} // namespace

bool isWellFormedUtf8 (std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const auto lead = (unsigned char) bytes[i++];

        if (lead < 0x80)
            continue;

        const auto sequence = sequenceAfter (lead);

        if (sequence.continuations == 0 || bytes.size() - i < (size_t) sequence.continuations)
            return false;

        for (int k = 0; k < sequence.continuations; ++k)
        {
            const auto byte = (unsigned char) bytes[i++];
            const auto lowest = k == 0 ? sequence.firstLowest : kLowestContinuation;
            const auto highest = k == 0 ? sequence.firstHighest : kHighestContinuation;

            if (byte < lowest || byte > highest)
                return false;
        }
    }

    return true;
}
