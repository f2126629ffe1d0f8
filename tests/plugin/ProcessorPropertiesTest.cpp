/*
 * Checks the processor's fixed answers to host queries and its bus rules. It has a name, a 0.05 s
 * tail, no MIDI, one program that ignores selection and renaming, and one enabled stereo bus each
 * way that cannot be added to or removed. Only a layout whose first input and first output are
 * both stereo is accepted, and a refused layout leaves the buses as they were. makeLayout builds a
 * BusesLayout from lists of channel sets, so each case states its layout in one line.
 */
#include "plugin/TaveluneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Sets are added in order, so an empty vector leaves that side with no bus.
juce::AudioProcessor::BusesLayout makeLayout (std::vector<Set> inputs, std::vector<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& s : inputs)  layout.inputBuses.add (s);
    for (auto& s : outputs) layout.outputBuses.add (s);
    return layout;
}
} // namespace

TEST (ProcessorProperties, ConstantAnswers)
{
    TaveluneAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tavelune");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.05);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // Program 3 does not exist: the current program stays 0, the rename is ignored, and any index
    // reads back an empty name.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");
}

TEST (ProcessorProperties, OneStereoBusEachWay)
{
    TaveluneAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    // The bus count is fixed at one each way.
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
}

TEST (ProcessorProperties, OnlyStereoInAndStereoOutIsSupported)
{
    struct Case { const char* name; std::vector<Set> inputs, outputs; bool accepted; };
    const Case cases[] = {
        { "stereo in, stereo out",            { Set::stereo() },  { Set::stereo() }, true },
        { "extra buses are not examined",      { Set::stereo(), Set::mono() }, { Set::stereo(), Set::quadraphonic() }, true },
        { "mono in",                           { Set::mono() },    { Set::stereo() }, false },
        { "mono out",                          { Set::stereo() },  { Set::mono() },   false },
        { "disabled input",                    { Set::disabled() }, { Set::stereo() }, false },
        { "no input bus",                      {},                 { Set::stereo() }, false },
        { "no output bus",                     { Set::stereo() },  {},                false },
        { "two discrete channels in",          { Set::discreteChannels (2) }, { Set::stereo() }, false },
        { "5.1 out",                           { Set::stereo() },  { Set::create5point1() }, false },
    };

    TaveluneAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c.inputs, c.outputs)), c.accepted) << c.name;
}

TEST (ProcessorProperties, RefusedLayoutLeavesTheBusesStereo)
{
    TaveluneAudioProcessor processor;

    // A refused layout returns false and changes neither bus.
    EXPECT_FALSE (processor.setBusesLayout (makeLayout ({ Set::mono() }, { Set::mono() })));
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
}
