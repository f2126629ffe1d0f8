#pragma once

#include "moduleload/LoadDeadline.h"
#include "moduleload/XAuthorization.h"

#include <cstddef>
#include <string>

// The most of an authority file the module reads. A real one holds a few entries of some 50 bytes
// each, one that has gathered entries for years some thousands; 1 MiB holds them all, and is read
// and searched in a few milliseconds even when it holds nothing but empty entries. Whatever lies
// beyond it (in a file made to be huge) is not read.
constexpr size_t kLongestXAuthorityFile = 1 << 20;

// The file's first bytes, up to the limit and as far as the deadline allows; empty for anything but
// a regular file. It is opened without blocking, since a FIFO that no program writes to would hold
// open() for ever, and a device (/dev/zero) never ends.
std::string readXAuthorityFile (const std::string& path, const LoadDeadline& deadline);

// How an authority file names a server: an address family (FamilyLocal, FamilyInternet, ...), the
// address in that family, and the display number as text.
struct XAuthorityAddress
{
    unsigned short family = 0;
    std::string address, displayNumber;
};

// The MIT-MAGIC-COOKIE-1 entry of an authority file's bytes for the server, the first that names it
// as libXau's XauGetBestAuthByAddr matches entries: either family is the wildcard or both family and
// address are the same, and either display number is empty or both are the same. Empty where there
// is none, or once the deadline has passed.
XAuthorization findXAuthorityCookie (const std::string& fileBytes, const XAuthorityAddress& server,
                                     const LoadDeadline& deadline);
