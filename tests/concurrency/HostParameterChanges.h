/*
 * Implements the VST3 parameter-change interfaces with fixed storage: a list of up to 16 queues,
 * one per parameter id, each queue holding up to 8 points. The owner calls clear() before each
 * block and refills the list through addParameterData and addPoint. The plugin then reads it back
 * through getParameterCount, getParameterData and getPoint. queryInterface always refuses and
 * reference counting is a constant, so both objects must be ordinary members of something that
 * outlives every process call that reads them.
 */
#pragma once

// The parameter changes a VST3 host hands to one process call: a fixed number of queues, each with
// a fixed number of points, so filling them on the audio thread allocates nothing.
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>

namespace vst3test
{
using namespace Steinberg;

class HostParamValueQueue final : public Vst::IParamValueQueue
{
public:
    // Called when a slot is handed to a new id; setting the count to zero stops an earlier block's
    // points from showing through.
    void reset (Vst::ParamID newId)
    {
        id = newId;
        numPoints = 0;
    }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return numPoints; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        // An out-of-range index leaves sampleOffset and value untouched.
        if (index < 0 || index >= numPoints)
            return kInvalidArgument;

        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        // Once all 8 slots are full the point is dropped: kResultFalse is returned and index is
        // not written.
        if (numPoints == (int32) points.size())
            return kResultFalse;

        index = numPoints++;
        points[(size_t) index] = { sampleOffset, value };
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    // The count is fixed at 1 and nothing is ever deleted, so lifetime belongs entirely to the
    // owner.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id = 0;
    std::array<std::pair<int32, Vst::ParamValue>, 8> points {};
    int32 numPoints = 0;
};

class HostParameterChanges final : public Vst::IParameterChanges
{
public:
    // Only the count is reset; a slot's old points stay stored until addParameterData calls reset
    // on it.
    void clear() { numQueues = 0; }

    int32 PLUGIN_API getParameterCount() override { return numQueues; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < numQueues ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        // A second request for the same id in one block returns the existing queue and its index,
        // so all points for one parameter collect in one queue.
        for (index = 0; index < numQueues; ++index)
            if (queues[(size_t) index].getParameterId() == id)
                return &queues[(size_t) index];

        // Asking for a 17th distinct id gets nullptr, so callers must check before adding points.
        if (numQueues == (int32) queues.size())
            return nullptr;

        index = numQueues++;
        queues[(size_t) index].reset (id);
        return &queues[(size_t) index];
    }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<HostParamValueQueue, 16> queues;
    int32 numQueues = 0;
};
} // namespace vst3test
