#pragma once

#include <string_view>

// Whether the bytes are well-formed UTF-8 in Unicode's strict sense: every lead byte followed by
// exactly its continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8 (std::string_view bytes);
