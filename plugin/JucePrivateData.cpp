#include "plugin/JucePrivateData.h"

#include "common/WellFormedUtf8.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{
// The kinds of value juce::var writes, by the byte that starts them.
enum ValueKind : uint8_t
{
    intValue = 1, trueValue = 2, falseValue = 3, doubleValue = 4, stringValue = 5,
    int64Value = 6, arrayValue = 7, binaryValue = 8, undefinedValue = 9
};

// Follows JUCE's reader byte by byte and says no wherever it would trust what it should not.
class PrivateDataCheck
{
public:
    explicit PrivateDataCheck (std::string_view dataToCheck) : data (dataToCheck) {}

    bool isOneTreeAndNothingElse() { return tree (1) && data.empty(); }

private:
    std::string_view data;

    bool take (size_t bytes)
    {
        if (bytes > data.size())
            return false;

        data.remove_prefix (bytes);
        return true;
    }

    // A text ending in a zero byte, as InputStream::readString reads it.
    bool text (bool mayBeEmpty)
    {
        const auto end = data.find ('\0');

        if (end == std::string_view::npos || (end == 0 && ! mayBeEmpty) || ! isWellFormedUtf8 (data.substr (0, end)))
            return false;

        return take (end + 1);
    }

    // A count or size as OutputStream::writeCompressedInt writes it: a byte giving the number of
    // little-endian bytes that follow (up to four) and the sign, which a count never has. No larger
    // than the bytes left, as a count of anything that takes at least a byte each.
    bool count (uint32_t& value)
    {
        if (data.empty())
            return false;

        const auto sizeByte = (uint8_t) data.front();
        const auto bytes = (size_t) (sizeByte & 0x7f);
        value = 0;

        if ((sizeByte & 0x80) != 0 || bytes > 4 || ! take (1) || bytes > data.size())
            return false;

        for (size_t i = 0; i < bytes; ++i)
            value |= (uint32_t) (uint8_t) data[i] << (8 * i);

        return take (bytes) && value <= data.size();
    }

    bool tree (int depth)
    {
        uint32_t properties = 0, children = 0;

        if (depth > kMaxJucePrivateDataDepth || ! text (false) || ! count (properties))
            return false;

        for (uint32_t i = 0; i < properties; ++i)
            if (! text (false) || ! value (depth))
                return false;

        if (! count (children))
            return false;

        for (uint32_t i = 0; i < children; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

    // A value as var::writeToStream writes it: its size (the kind's byte and what follows), the
    // kind, then the value, which must take exactly that size.
    bool value (int depth)
    {
        uint32_t size = 0;

        if (! count (size))
            return false;

        if (size == 0)
            return true; // a void value

        const auto kind = (uint8_t) data.front();
        take (1);
        const auto payload = (size_t) size - 1;

        switch (kind)
        {
            case trueValue:
            case falseValue:
            case undefinedValue: return payload == 0;
            case intValue:       return payload == 4 && take (4);
            case int64Value:
            case doubleValue:    return payload == 8 && take (8);
            case binaryValue:    return take (payload);
            case stringValue:    return payload > 0 && data.substr (0, payload).find ('\0') == payload - 1 && text (true);
            case arrayValue:     return array (depth, payload);
            default:             return false;
        }
    }

    // Its element count, then each element.
    bool array (int depth, size_t payload)
    {
        const auto bytesBefore = data.size();
        uint32_t elements = 0;

        if (depth + 1 > kMaxJucePrivateDataDepth || ! count (elements))
            return false;

        for (uint32_t i = 0; i < elements; ++i)
            if (! value (depth + 1))
                return false;

        return bytesBefore - data.size() == payload;
    }
};
} // namespace

bool isSafeJucePrivateData (const void* data, size_t size)
{
    if (size == 0)
        return true;

    if (size > kMaxJucePrivateDataBytes)
        return false;

    return PrivateDataCheck ({ static_cast<const char*> (data), size }).isOneTreeAndNothingElse();
}
