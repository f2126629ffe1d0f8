// libFuzzer target: arbitrary bytes as the update checker's settings file, read, written and read
// again as the checker does it (updates/SettingsText.h), with JUCE's own juce::PropertiesFile beside
// it. libFuzzer itself watches for crashes and hangs; each input is also held to these properties:
//  - bytes that the reader takes hold exactly what juce::PropertiesFile loads from such a file;
//  - what they hold writes, when it may be written, as exactly the file juce::PropertiesFile saves
//    for it; that file, when no larger than a settings file may be, reads again with the same keys,
//    every value that is no markup unchanged, and writes again as the same bytes;
//  - a UTF-8 byte-order mark put before bytes that have none changes nothing the reader takes, as
//    JUCE's reader skips it.
// A broken property aborts, so libFuzzer keeps the input as a crash.
#include "updates/SettingsText.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace
{
void require (bool condition, const char* property)
{
    if (! condition)
    {
        std::fprintf (stderr, "settings file property broken: %s\n", property);
        std::abort();
    }
}

// A folder of this run's own for the files that juce::PropertiesFile reads and writes.
const juce::File& getScratchFolder()
{
    static const auto folder = []
    {
        const auto made = juce::File::createTempFile ("settings-file-fuzzer");
        made.createDirectory();
        static const auto path = made.getFullPathName().toStdString();
        std::atexit ([] { std::filesystem::remove_all (path); });
        return made;
    }();

    return folder;
}

juce::PropertiesFile::Options makeOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // saved only when asked
    return options;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xef\xbb\xbf";

bool holdTheSame (const juce::StringPairArray& a, const juce::StringPairArray& b)
{
    return a.getAllKeys() == b.getAllKeys() && a.getAllValues() == b.getAllValues();
}

// Both taken, holding the same, or both refused.
bool holdTheSame (const std::optional<juce::StringPairArray>& a, const std::optional<juce::StringPairArray>& b)
{
    return a.has_value() == b.has_value() && (! a.has_value() || holdTheSame (*a, *b));
}

juce::StringPairArray loadWithJuce (const std::string& bytes)
{
    const auto file = getScratchFolder().getChildFile ("read.settings");
    require (file.replaceWithData (bytes.data(), bytes.size()), "the scratch file is written");
    juce::PropertiesFile settings (file, makeOptions());
    require (settings.isValidFile(), "juce::PropertiesFile loads what the reader takes");
    return settings.getAllProperties();
}

std::string saveWithJuce (const juce::StringPairArray& values)
{
    const auto file = getScratchFolder().getChildFile ("written.settings");
    file.deleteFile();

    {
        juce::PropertiesFile settings (file, makeOptions());

        for (int i = 0; i < values.size(); ++i)
            settings.getAllProperties().set (values.getAllKeys()[i], values.getAllValues()[i]);

        require (settings.save(), "juce::PropertiesFile saves");
    }

    return file.loadFileAsString().toStdString();
}
} // namespace

// JUCE is started once and left running: libFuzzer ends the program with exit(), after which a
// shutdown would find JUCE's own static objects already gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto values = readSettingsText (bytes);

    if (bytes.compare (0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) != 0
        && (juce::int64) (bytes.size() + kUtf8ByteOrderMark.size()) <= kMaxSettingsFileBytes)
        require (holdTheSame (readSettingsText (std::string (kUtf8ByteOrderMark) + bytes), values),
                 "a byte-order mark changes nothing the reader takes");

    if (! values.has_value())
        return 0;

    require (holdTheSame (*values, loadWithJuce (bytes)), "the reader holds what juce::PropertiesFile loads");

    const auto written = writeSettingsText (*values);

    if (! written.has_value())
        return 0;

    require (*written == saveWithJuce (*values), "written as juce::PropertiesFile saves");

    if ((juce::int64) written->size() > kMaxSettingsFileBytes)
        return 0;

    const auto readAgain = readSettingsText (*written);
    require (readAgain.has_value(), "a written file reads again");
    require (readAgain->getAllKeys() == values->getAllKeys(), "a written file holds the same keys");

    for (int i = 0; i < values->size(); ++i)
        if (juce::parseXML (values->getAllValues()[i]) == nullptr)
            require (readAgain->getAllValues()[i] == values->getAllValues()[i], "a value that is no markup reads back unchanged");

    require (writeSettingsText (*readAgain) == written, "a written file writes again as the same bytes");
    return 0;
}
