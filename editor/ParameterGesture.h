#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// An editor write outside the attachments: the value in the parameter's own units, snapped to a
// legal value and sent to the host as one complete change gesture.
void setParameterAsGesture (juce::RangedAudioParameter& parameter, float plainValue);
