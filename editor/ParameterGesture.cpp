/*
 * Converts the plain value to the parameter's 0..1 range and sends it between begin and end
 * gesture calls.
 */
#include "editor/ParameterGesture.h"

void setParameterAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}
