#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Opens the audio file a render reads, refusing what it cannot read whole: a file whose data ends
// before its header says ("holds N of M frames"), and one with more channels than the plug-in's two
// inputs. JUCE's readers give silence for what is missing, so the check reads the frames itself.
std::unique_ptr<juce::AudioFormatReader> openInputAudio (const juce::File& file);
