/*
 * Builds the processor with a stereo input and output, the parameter tree from
 * createParameterLayout, the wow oscillator on a plain sine, and the raw parameter pointers the
 * engine reads each block. The rest answers the host's fixed questions about MIDI, programs, tail,
 * editor and bus layouts, and accepts only stereo in with stereo out.
 */
#include "plugin/TaveluneAudioProcessor.h"

#include "editor/TaveluneAudioProcessorEditor.h"

#include <cmath>

namespace
{
// The wow oscillator computes its sine directly: no lookup table.
float sineWaveform (float x)
{
    return std::sin (x);
}

juce::AudioChannelSet mainChannelSet (const juce::Array<juce::AudioChannelSet>& buses)
{
    // An empty bus list counts as disabled, which never equals stereo, so a layout without a main
    // bus is refused.
    return buses.isEmpty() ? juce::AudioChannelSet::disabled() : buses.getReference (0);
}
} // namespace

// Members are built in declaration order, and apvts is declared before rawParameterValues, so the
// pointers are looked up in a finished tree.
TaveluneAudioProcessor::TaveluneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout()),
      wowLfo (std::function<float (float)> (sineWaveform), 0),
      rawParameterValues (findRawParameterValues (apvts))
{
    holdSnappedDefaults();
}

TaveluneAudioProcessor::~TaveluneAudioProcessor() = default;

const juce::String TaveluneAudioProcessor::getName() const { return "Tavelune"; }

// Buffers and engine state stay as they are until the next prepareToPlay.
void TaveluneAudioProcessor::releaseResources() {}

double TaveluneAudioProcessor::getTailLengthSeconds() const { return 0.05; }
bool TaveluneAudioProcessor::acceptsMidi() const { return false; }
bool TaveluneAudioProcessor::producesMidi() const { return false; }
bool TaveluneAudioProcessor::hasEditor() const { return true; }

// A single program with no name; switching and renaming do nothing.
int TaveluneAudioProcessor::getNumPrograms() { return 1; }
int TaveluneAudioProcessor::getCurrentProgram() { return 0; }
void TaveluneAudioProcessor::setCurrentProgram (int) {}
const juce::String TaveluneAudioProcessor::getProgramName (int) { return {}; }
void TaveluneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool TaveluneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (mainChannelSet (layouts.outputBuses) != juce::AudioChannelSet::stereo())
        return false;

    return mainChannelSet (layouts.inputBuses) == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TaveluneAudioProcessor::createEditor()
{
    // The host takes ownership of the returned editor.
    return new TaveluneAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TaveluneAudioProcessor();
}
