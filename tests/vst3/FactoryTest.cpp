/*
 * Loads the bundle's factory and checks what it reports: the factory record, the class records in
 * their plain, version-2 and UTF-16 forms, the controller class the component names, and the
 * refusal of an unknown class ID. Each text field must hold its text exactly with zeros after it,
 * and IDs are compared both as words and as raw bytes.
 */
#include "vst3/Vst3PluginHost.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace vst3test;

namespace
{
// The four 32-bit words of a class ID; on Linux the SDK stores each one most significant byte first.
std::array<uint32, 4> wordsOf (const TUID id)
{
    // Each word gathers its four bytes by shifting left eight bits per byte, so bytes AB CD EF 01
    // give 0xABCDEF01.
    std::array<uint32, 4> words {};

    for (size_t w = 0; w < 4; ++w)
        for (size_t b = 0; b < 4; ++b)
            words[w] = (words[w] << 8) | (uint8) id[w * 4 + b];

    return words;
}

constexpr uint32 kMakerCode = 0x516c6d72;  // "Qlmr"
constexpr uint32 kPluginCode = 0x54763432; // "Tv42"

template <size_t N>
bool zeroPadded (const char8 (&field)[N], const char* text)
{
    const auto length = std::strlen (text);
    // strncmp stops at the first zero in both, so the loop below also demands zeros in every byte
    // after the text; leftover bytes past the terminator fail.
    if (std::strncmp (field, text, N) != 0)
        return false;
    for (size_t i = length; i < N; ++i)
        if (field[i] != 0)
            return false;
    return true;
}

bool zeroPaddedUtf16 (const char16 (&field)[64], const char* text)
{
    const auto length = std::strlen (text);
    // Each byte of the text is widened to one UTF-16 unit, and every unit from the text's length
    // up to 64 must be zero.
    for (size_t i = 0; i < 64; ++i)
        if (field[i] != (i < length ? (char16) text[i] : 0))
            return false;
    return true;
}

// Holds no instance; tests that need one make their own from the factory.
class Factory : public ::testing::Test
{
protected:
    Vst3Module module;
    IPtr<IPluginFactory> factory = module.createFactory();
};
} // namespace

TEST_F (Factory, InformationRecord)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);

    EXPECT_TRUE (zeroPadded (info.vendor, "Quillmere Audio"));
    // The url is checked only for its https scheme and the reserved .invalid domain, and the email
    // only for an at sign.
    EXPECT_TRUE (std::string (info.url).rfind ("https://", 0) == 0) << info.url;
    EXPECT_TRUE (std::string (info.url).find (".invalid") != std::string::npos) << info.url;
    EXPECT_TRUE (std::string (info.email).find ("@") != std::string::npos) << info.email;
    // Exactly kUnicode, so no other flag bit may be set.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (Factory, EachCallGivesADistinctFactoryWithTheSameAnswers)
{
    auto second = module.createFactory();
    // Distinct objects, yet their first class records must match byte for byte.
    EXPECT_NE (factory.get(), second.get());

    PClassInfo a {}, b {};
    ASSERT_EQ (factory->getClassInfo (0, &a), kResultOk);
    ASSERT_EQ (second->getClassInfo (0, &b), kResultOk);
    EXPECT_EQ (std::memcmp (&a, &b, sizeof (a)), 0);
}

TEST_F (Factory, ComponentAndControllerClassRecords)
{
    FUnknownPtr<IPluginFactory2> factory2 (factory);
    FUnknownPtr<IPluginFactory3> factory3 (factory);
    // Both interface queries must succeed before either pointer is used.
    ASSERT_TRUE (factory2 && factory3);

    // JUCE 8.0.6's wrapper always adds its "Plugin Compatibility Class" as a third entry.
    ASSERT_EQ (factory->countClasses(), 3);

    struct Expected { const char* category; uint32 word2; };
    // Index 0 is the audio effect and index 1 the controller; their IDs share the first and last
    // two words and differ only in the second.
    const Expected expected[] = { { kVstAudioEffectClass, 0x9182FAEB }, { kVstComponentControllerClass, 0x1234ABCD } };

    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        PClassInfo2 info {};
        PClassInfoW infoW {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), kResultOk);
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &infoW), kResultOk);

        EXPECT_EQ (wordsOf (info.cid), (std::array<uint32, 4> { 0xABCDEF01, expected[index].word2, kMakerCode, kPluginCode }));
        // Checks the last two words again on the raw bytes, apart from how wordsOf packs them.
        EXPECT_EQ (std::memcmp (info.cid + 8, "QlmrTv42", 8), 0);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_TRUE (zeroPadded (info.category, expected[index].category));
        EXPECT_TRUE (zeroPadded (info.name, "Tavelune"));
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_TRUE (zeroPadded (info.subCategories, "Fx|Distortion|Modulation"));
        EXPECT_TRUE (zeroPadded (info.vendor, "Quillmere Audio"));
        EXPECT_TRUE (zeroPadded (info.version, JucePlugin_VersionString));
        // The SDK version text comes from the SDK compiled in.
        EXPECT_TRUE (zeroPadded (info.sdkVersion, kVstVersionString));

        // The UTF-16 record must match the plain one field for field; category and subcategories
        // stay 8-bit here, while name, vendor, version and SDK version are UTF-16.
        EXPECT_EQ (std::memcmp (infoW.cid, info.cid, sizeof (TUID)), 0);
        EXPECT_EQ (infoW.cardinality, info.cardinality);
        EXPECT_TRUE (zeroPadded (infoW.category, expected[index].category));
        EXPECT_TRUE (zeroPaddedUtf16 (infoW.name, "Tavelune"));
        EXPECT_EQ (infoW.classFlags, 0u);
        EXPECT_TRUE (zeroPadded (infoW.subCategories, "Fx|Distortion|Modulation"));
        EXPECT_TRUE (zeroPaddedUtf16 (infoW.vendor, "Quillmere Audio"));
        EXPECT_TRUE (zeroPaddedUtf16 (infoW.version, JucePlugin_VersionString));
        EXPECT_TRUE (zeroPaddedUtf16 (infoW.sdkVersion, kVstVersionString));
    }
}

TEST_F (Factory, ComponentReportsTheControllerClass)
{
    PClassInfo controllerInfo {};
    ASSERT_EQ (factory->getClassInfo (1, &controllerInfo), kResultOk);

    PluginInstance plugin (*factory);
    TUID reported {};
    ASSERT_EQ (plugin.component->getControllerClassId (reported), kResultOk);
    // Index 1 is the controller record, so the component must name exactly that ID.
    EXPECT_EQ (std::memcmp (reported, controllerInfo.cid, sizeof (TUID)), 0);
}

TEST_F (Factory, UnknownClassIdCreatesNothing)
{
    TUID unknown {};
    void* object = nullptr;
    // Creation must fail and leave the out pointer null, so a caller never releases an object it
    // did not get.
    EXPECT_NE (factory->createInstance (unknown, Vst::IComponent::iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);
}
