#include "updates/SafeSettingsFile.h"

#include "common/SafeXmlText.h"

#include <algorithm>
#include <string_view>
#include <sys/stat.h>

namespace
{
// The file holds four elements, and a value that is markup (as earlier versions stored some)
// adds a few.
constexpr long kMaxSettingsElements = 64;

// The magic numbers of JUCE's binary storage formats, plain and compressed. The checker writes
// XML, and a compressed file would unpack to far more than its size.
constexpr std::string_view kBinaryFormatMagics[] = { "PROP", "CPRP" };

bool isSafeText (std::string_view text)
{
    return isSafeForXmlReader (text, kMaxSettingsElements);
}
} // namespace

bool isSafeSettingsFile (const juce::File& file)
{
    struct stat status {};

    // Not there, or out of reach: JUCE reads nothing either.
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return true;

    // Reading a FIFO could wait for ever, and a device may never end.
    if (! S_ISREG (status.st_mode) || status.st_size > kMaxSettingsFileBytes)
        return false;

    juce::FileInputStream stream (file);
    juce::MemoryBlock bytes;

    // A file that cannot be read, JUCE cannot read either.
    if (stream.openedOk())
        stream.readIntoMemoryBlock (bytes, kMaxSettingsFileBytes + 1);

    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());

    return (juce::int64) text.size() <= kMaxSettingsFileBytes
        && std::none_of (std::begin (kBinaryFormatMagics), std::end (kBinaryFormatMagics),
                         [text] (std::string_view magic) { return text.substr (0, magic.size()) == magic; })
        && isSafeText (text);
}

bool hasOnlySafeValues (juce::PropertiesFile& settings)
{
    const auto& values = settings.getAllProperties().getAllValues();
    return std::all_of (values.begin(), values.end(), [] (const juce::String& value) { return isSafeText (value.toStdString()); });
}
