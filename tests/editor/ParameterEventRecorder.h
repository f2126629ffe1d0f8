/*
 * Records what a host would see of parameter edits by listening to a processor and appending each
 * gesture begin, value change and gesture end to events in arrival order. Parameter indices become
 * IDs, so tests can compare the whole vector with sequences built by gesture().
 */
#pragma once

// What a host sees of parameter edits: gesture begins and ends and notified values, in order.
#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

struct ParameterEvent
{
    // The enumerator order must match the kinds array in operator<<, which indexes it by kind.
    enum Kind { begin, value, end };

    Kind kind;
    juce::String parameterId;
    float normalisedValue = 0.0f;

    // The value is compared only for value events, so begin and end match whatever value they
    // hold.
    bool operator== (const ParameterEvent& other) const
    {
        return kind == other.kind && parameterId == other.parameterId
               && (kind != value || normalisedValue == other.normalisedValue);
    }
};

// Lets gtest print events readably when vectors differ.
inline std::ostream& operator<< (std::ostream& os, const ParameterEvent& e)
{
    const char* kinds[] = { "begin", "value", "end" };
    os << kinds[e.kind] << " " << e.parameterId;

    if (e.kind == ParameterEvent::value)
        os << " " << e.normalisedValue;

    return os;
}

class ParameterEventRecorder : public juce::AudioProcessorListener
{
public:
    // Registers at construction and unregisters at destruction, so the processor must outlive the
    // recorder.
    explicit ParameterEventRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ParameterEventRecorder() override { processor.removeListener (this); }

    std::vector<ParameterEvent> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        events.push_back ({ ParameterEvent::value, idOf (index), newValue });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ ParameterEvent::begin, idOf (index) });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ ParameterEvent::end, idOf (index) });
    }

    // Changes other than parameter edits are not recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    juce::String idOf (int index) const
    {
        // Parameters without an ID appear as '#' plus their index, for example "#3".
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]))
            return ranged->getParameterID();

        return "#" + juce::String (index);
    }

    juce::AudioProcessor& processor;
};

// One complete gesture: begin, the value, end.
inline std::vector<ParameterEvent> gesture (const juce::String& id, float normalisedValue)
{
    // Matches one gesture as a single knob or button edit records it.
    return { { ParameterEvent::begin, id }, { ParameterEvent::value, id, normalisedValue }, { ParameterEvent::end, id } };
}
