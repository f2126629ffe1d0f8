#pragma once

// One entry of an X authority file as libXau writes it: the address family, then the address, the
// display number, the authorisation's name and its data, each a big-endian 16-bit length and its
// bytes.
#include <initializer_list>
#include <string>

constexpr const char* kCookieName = "MIT-MAGIC-COOKIE-1";

inline std::string authorityFileEntry (unsigned short family, const std::string& address, const std::string& number,
                                       const std::string& name, const std::string& data)
{
    std::string bytes;
    const auto appendCard16 = [&bytes] (size_t value)
    {
        bytes += (char) ((value >> 8) & 0xff);
        bytes += (char) (value & 0xff);
    };

    appendCard16 (family);

    for (const auto* text : { &address, &number, &name, &data })
    {
        appendCard16 (text->size());
        bytes += *text;
    }

    return bytes;
}
