#pragma once

// The built Tavelune.vst3's audio component, loaded as a host loads it, so that the state-chunk
// fuzzer hands a chunk to JUCE's wrapper as a host does, the wrapper's trailer included, and not
// only to the processor behind it.
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Made once and never destroyed: libFuzzer ends the program with exit(), and the module's coverage
// counters must stay where libFuzzer found them, so the module is never unloaded.

class HostedComponent
{
public:
    HostedComponent();

    std::vector<uint8_t> saveState();
    void restoreState (const uint8_t* data, size_t size);

private:
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
};
