/*
 * Loads the built plugin's shared library with dlopen, runs its ModuleEntry, takes the first class
 * its factory lists, creates it as a Vst::IComponent and initialises it with no host context. Each
 * failing step prints what failed to stderr and aborts, so a constructed object always holds an
 * initialised component. saveState copies what getState writes into a MemoryStream out as a byte
 * vector, and restoreState hands the caller's bytes to setState through a MemoryStream.
 */
#include "HostedComponent.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <public.sdk/source/common/memorystream.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

using namespace Steinberg;

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "hosted component: %s\n", what);
    std::abort();
}

template <typename Function>
Function lookUp (void* module, const char* name)
{
    auto* symbol = ::dlsym (module, name);

    if (symbol == nullptr)
        fail (name);

    return reinterpret_cast<Function> (symbol);
}
} // namespace

HostedComponent::HostedComponent()
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and not partway
    // through a run.
    auto* module = ::dlopen (TAVELUNE_BUNDLE_DIR "/Contents/x86_64-linux/Tavelune.so", RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        fail (::dlerror());

    if (! lookUp<bool (*) (void*)> (module, "ModuleEntry") (module))
        fail ("ModuleEntry");

    const auto factory = owned (lookUp<IPluginFactory* (PLUGIN_API*)()> (module, "GetPluginFactory")());
    PClassInfo componentInfo {};
    Vst::IComponent* created = nullptr;

    if (factory->getClassInfo (0, &componentInfo) != kResultOk
        || factory->createInstance (componentInfo.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&created)) != kResultOk)
        fail ("createInstance");

    component = owned (created);

    if (component->initialize (nullptr) != kResultOk)
        fail ("initialize");
}

std::vector<uint8_t> HostedComponent::saveState()
{
    MemoryStream stream;
    component->getState (&stream);
    const auto* bytes = reinterpret_cast<const uint8_t*> (stream.getData());
    return { bytes, bytes + stream.getSize() };
}

void HostedComponent::restoreState (const uint8_t* data, size_t size)
{
    MemoryStream stream (const_cast<uint8_t*> (data), (TSize) size);
    component->setState (&stream);
}
