#pragma once

// Loads the built Tavelune.so the way a VST3 host does, through the plain SDK interfaces only.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <array>
#include <string>
#include <vector>

namespace vst3test
{
using namespace Steinberg;

// dlopen, ModuleEntry and GetPluginFactory on construction; ModuleExit and dlclose on destruction.
class Vst3Module
{
public:
    Vst3Module();
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // A new factory reference of the caller's, as GetPluginFactory returns it.
    IPtr<IPluginFactory> createFactory() const;

    static std::string binaryPath();

private:
    void* handle = nullptr;
    using GetFactoryProc = IPluginFactory* (PLUGIN_API*)();
    GetFactoryProc getFactory = nullptr;
};

// The smallest host context: a name, and no objects to create.
class TestHostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override;
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override;
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One plug-in instance: the audio component and the edit controller, initialised and connected.
struct PluginInstance
{
    explicit PluginInstance (IPluginFactory& factory);
    ~PluginInstance();

    // The component's state, as a host saves it.
    std::vector<char> saveState();

    // What a host does on restore: the component, then the controller, from the same bytes.
    void restoreState (const std::vector<char>& bytes);

    // What a host does before its first process call: both audio buses on, the processing set-up
    // (32-bit, real time), activation, processing on; false when any step fails. stopProcessing
    // turns processing off and deactivates.
    bool startProcessing (double sampleRate, int32 maxBlockSize);
    void stopProcessing();

    TestHostApplication host;
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IAudioProcessor> processor;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;
};

// A host's side of process calls: one stereo bus each way, 32-bit, over buffers of its own.
struct StereoProcessData
{
    explicit StereoProcessData (int32 numSamples);

    StereoProcessData (const StereoProcessData&) = delete;
    StereoProcessData& operator= (const StereoProcessData&) = delete;

    std::array<std::vector<float>, 2> input, output;
    float* inputPointers[2];
    float* outputPointers[2];
    Vst::AudioBusBuffers inputBus, outputBus;
    Vst::ProcessData data;
};

std::string toUtf8 (const Vst::String128 text);

// The VST3 ID the wrapper derives from an ID text: h = h x 31 + c, then bit 31 cleared.
Vst::ParamID parameterIdFromText (const std::string& text);

// The wrapper's own bypass parameter is not derived from its text: it keeps the fixed ID 'byps'.
constexpr Vst::ParamID kBypassId = 0x62797073;
} // namespace vst3test
