#include "editor/DownloadAddress.h"

namespace
{
const char* const kHttpsPrefix = "https://";

const char* const kHostCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.";

// RFC 3986's unreserved and reserved characters and '%', less '$', which a shell expands.
const char* const kAddressCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                       "-._~:/?#[]@!&'()*+,;=%";

constexpr int kMaxPortDigits = 5;

// A host name, optionally followed by ":port"; no user name, since "trusted.host@other.host"
// would lead elsewhere than it reads.
bool isPlainHost (const juce::String& authority)
{
    const auto name = authority.upToFirstOccurrenceOf (":", false, false);

    if (name.isEmpty() || ! name.containsOnly (kHostCharacters) || name.startsWithChar ('.')
        || name.startsWithChar ('-'))
        return false;

    if (! authority.containsChar (':'))
        return true;

    const auto port = authority.fromFirstOccurrenceOf (":", false, false);
    return port.isNotEmpty() && port.length() <= kMaxPortDigits && port.containsOnly ("0123456789");
}
} // namespace

bool isOpenableDownloadAddress (const juce::String& address)
{
    if (! address.startsWithIgnoreCase (kHttpsPrefix))
        return false;

    const auto rest = address.substring (juce::String (kHttpsPrefix).length());
    const auto endOfAuthority = rest.indexOfAnyOf ("/?#");
    const auto authority = endOfAuthority < 0 ? rest : rest.substring (0, endOfAuthority);
    const auto tail = endOfAuthority < 0 ? juce::String() : rest.substring (endOfAuthority);

    return isPlainHost (authority) && tail.containsOnly (kAddressCharacters);
}
