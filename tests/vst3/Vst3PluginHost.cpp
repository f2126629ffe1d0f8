/*
 * Loads the built plug-in binary and drives it as a VST3 host would. Vst3Module owns the library
 * and its entry and exit calls. PluginInstance builds, initialises and connects the component and
 * controller from a factory. A Vst3Module must outlive every factory and instance made from it,
 * because its destructor unloads their code.
 */
#include "vst3/Vst3PluginHost.h"

#include <pluginterfaces/base/ustring.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>

namespace vst3test
{
namespace
{
template <typename Proc>
Proc lookUp (void* handle, const char* name)
{
    auto* symbol = ::dlsym (handle, name);

    if (symbol == nullptr)
        throw std::runtime_error (std::string ("missing export ") + name);

    return reinterpret_cast<Proc> (symbol);
}
} // namespace

std::string Vst3Module::binaryPath()
{
    return std::string (TAVELUNE_BUNDLE_DIR) + "/Contents/x86_64-linux/Tavelune.so";
}

Vst3Module::Vst3Module()
{
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and not in a
    // later call.
    handle = ::dlopen (binaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        throw std::runtime_error (::dlerror());

    // The Linux entry point gets the library handle and must succeed before the factory is asked
    // for.
    if (! lookUp<bool (*) (void*)> (handle, "ModuleEntry") (handle))
        throw std::runtime_error ("ModuleEntry failed");

    getFactory = lookUp<GetFactoryProc> (handle, "GetPluginFactory");
}

Vst3Module::~Vst3Module()
{
    lookUp<bool (*)()> (handle, "ModuleExit")();
    ::dlclose (handle);
}

IPtr<IPluginFactory> Vst3Module::createFactory() const
{
    // owned adopts the reference that the factory export returns and adds none of its own.
    return owned (getFactory());
}

tresult PLUGIN_API TestHostApplication::getName (Vst::String128 name)
{
    UString (name, 128).fromAscii ("tavelune-tests");
    return kResultOk;
}

tresult PLUGIN_API TestHostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API TestHostApplication::queryInterface (const TUID queried, void** obj)
{
    // Hands out this object for the host interface and for FUnknown, adding no count, because its
    // counts are fixed.
    if (FUnknownPrivate::iidEqual (queried, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
    {
        *obj = this;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

PluginInstance::PluginInstance (IPluginFactory& factory)
{
    PClassInfo componentInfo {}, controllerInfo {};
    // Class 0 is taken as the audio component and class 1 as its controller, so the factory's
    // class order decides which is which.
    factory.getClassInfo (0, &componentInfo);
    factory.getClassInfo (1, &controllerInfo);

    Vst::IComponent* rawComponent = nullptr;
    Vst::IEditController* rawController = nullptr;

    if (factory.createInstance (componentInfo.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&rawComponent)) != kResultOk
        || factory.createInstance (controllerInfo.cid, Vst::IEditController::iid, reinterpret_cast<void**> (&rawController)) != kResultOk)
        throw std::runtime_error ("cannot create the plug-in's classes");

    component = owned (rawComponent);
    controller = owned (rawController);
    processor = FUnknownPtr<Vst::IAudioProcessor> (component);
    componentConnection = FUnknownPtr<Vst::IConnectionPoint> (component);
    controllerConnection = FUnknownPtr<Vst::IConnectionPoint> (controller);

    EXPECT_EQ (component->initialize (&host), kResultOk);
    EXPECT_EQ (controller->initialize (&host), kResultOk);

    if (componentConnection && controllerConnection)
    {
        // Both sides are connected to each other, as hosts do, so messages can pass either way.
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }
}

PluginInstance::~PluginInstance()
{
    if (componentConnection && controllerConnection)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    // Interfaces taken from the component are dropped before terminate. The controller is
    // terminated before the component, the reverse of creation.
    componentConnection = nullptr;
    controllerConnection = nullptr;
    processor = nullptr;
    controller->terminate();
    component->terminate();
    controller = nullptr;
    component = nullptr;
}

Vst::ParamID parameterIdFromText (const std::string& text)
{
    // For example, "ab" gives 97 x 31 + 98 = 3105. On long texts the uint32 arithmetic wraps, and
    // the mask then keeps the ID below 2^31.
    uint32 h = 0;
    for (auto c : text)
        h = h * 31 + (uint8) c;
    return h & 0x7fffffffu;
}

std::vector<char> PluginInstance::saveState()
{
    MemoryStream stream;
    EXPECT_EQ (component->getState (&stream), kResultOk);
    // The bytes are copied out while the stream is still in scope.
    return { stream.getData(), stream.getData() + stream.getSize() };
}

void PluginInstance::restoreState (const std::vector<char>& bytes)
{
    MemoryStream stream (const_cast<char*> (bytes.data()), (TSize) bytes.size());
    component->setState (&stream);
    int64 position = 0;
    // setState leaves the read position at the end, so rewinding lets the controller read the same
    // bytes from the start.
    stream.seek (0, IBStream::kIBSeekSet, &position);
    controller->setComponentState (&stream);
}

bool PluginInstance::startProcessing (double sampleRate, int32 maxBlockSize)
{
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };

    // && stops at the first failing step, so no later step is tried.
    return component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
           && component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk
           && processor->setupProcessing (setup) == kResultOk
           && component->setActive (true) == kResultOk
           && processor->setProcessing (true) == kResultOk;
}

void PluginInstance::stopProcessing()
{
    processor->setProcessing (false);
    component->setActive (false);
}

StereoProcessData::StereoProcessData (int32 numSamples)
{
    for (size_t c = 0; c < 2; ++c)
    {
        input[c].resize ((size_t) numSamples);
        output[c].resize ((size_t) numSamples);
        // The vectors are never resized after this, so these pointers stay valid. Copying is
        // deleted for the same reason.
        inputPointers[c] = input[c].data();
        outputPointers[c] = output[c].data();
    }

    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputPointers;
    outputBus.channelBuffers32 = outputPointers;

    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
}

std::string toUtf8 (const Vst::String128 text)
{
    char8 ascii[256] {};
    // Copies up to 128 UTF-16 units as ASCII into a zeroed buffer, so the string ends at the first
    // null.
    UString (const_cast<char16*> (text), 128).toAscii (ascii, 256);
    return ascii;
}
} // namespace vst3test
