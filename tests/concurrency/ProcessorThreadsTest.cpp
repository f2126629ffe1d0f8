// The processor with a host's threads around it: audio blocks on one thread, automation on another,
// state saved and restored on the message thread, all at once. Meant for ThreadSanitizer, which
// sees every unordered access; the checks here catch what goes wrong without it.
#include "concurrency/HostThreads.h"

#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
constexpr long kMinRounds = 300;

float rawValue (TaveluneAudioProcessor& p, const juce::String& id) { return p.apvts.getRawParameterValue (id)->load(); }

juce::MemoryBlock save (TaveluneAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

void restore (TaveluneAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

juce::MemoryBlock blobWithText (const juce::String& text)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), blob);
    return blob;
}

// Every parameter's raw value (what the audio thread reads) agrees with the parameter itself, and
// a saved blob holds those same values.
void expectConsistent (TaveluneAudioProcessor& p)
{
    const auto blob = save (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);

    for (auto* parameter : p.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto id = ranged.getParameterID();
        const auto raw = rawValue (p, id);
        EXPECT_FLOAT_EQ (raw, ranged.convertFrom0to1 (ranged.getValue())) << id;

        const auto* child = xml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), raw) << id;
    }
}
} // namespace

TEST (ProcessorThreads, HostAutomationWhileAudioRuns)
{
    TaveluneAudioProcessor processor;
    AudioSteps audio (processor, 48000.0, 256);
    AutomationSteps automation (processor, 1);

    {
        RepeatingThread audioThread (std::ref (audio));
        RepeatingThread automationThread (std::ref (automation));

        // The message thread meanwhile runs the value-tree state's timer, which copies the
        // changed values into its tree.
        runOnMessageThreadAlongside ({ &audioThread, &automationThread }, kMinRounds,
                                     [] (long) { juce::Thread::sleep (1); });
    }

    dispatchPendingMessages();
    EXPECT_TRUE (audio.outputWasAlwaysFinite());
    expectConsistent (processor);
}

TEST (ProcessorThreads, StateSavedAndRestoredWhileAudioAndAutomationRun)
{
    TaveluneAudioProcessor processor;
    AudioSteps audio (processor, 44100.0, 512);
    AutomationSteps automation (processor, 2);

    const auto partial = blobWithText (R"(<PARAMETERS><PARAM id="age" value="80"/><PARAM id="mix" value="20"/></PARAMETERS>)");
    const auto otherRoot = blobWithText (R"(<STATE><PARAM id="age" value="3"/></STATE>)");
    juce::MemoryBlock lastSaved;
    long blobsChecked = 0;

    {
        RepeatingThread audioThread (std::ref (audio));
        RepeatingThread automationThread (std::ref (automation));

        runOnMessageThreadAlongside ({ &audioThread, &automationThread }, kMinRounds, [&] (long round)
        {
            switch (round % 4)
            {
                case 0:
                {
                    // A save in the middle of automation still holds every parameter, in range.
                    lastSaved = save (processor);
                    const auto xml = juce::AudioProcessor::getXmlFromBinary (lastSaved.getData(), (int) lastSaved.getSize());
                    ASSERT_NE (xml, nullptr);
                    ASSERT_EQ (xml->getNumChildElements(), processor.getParameters().size());

                    for (auto* child : xml->getChildIterator())
                    {
                        const auto* parameter = processor.apvts.getParameter (child->getStringAttribute ("id"));
                        ASSERT_NE (parameter, nullptr);
                        const auto value = (float) child->getDoubleAttribute ("value");
                        const auto& range = parameter->getNormalisableRange();
                        EXPECT_TRUE (value >= range.start && value <= range.end) << child->toString();
                    }

                    ++blobsChecked;
                    break;
                }
                case 1: restore (processor, lastSaved); break;
                case 2: restore (processor, partial); break;
                default: restore (processor, otherRoot); break;
            }
        });
    }

    dispatchPendingMessages();
    EXPECT_TRUE (audio.outputWasAlwaysFinite());
    EXPECT_GT (blobsChecked, 0);
    expectConsistent (processor);

    // With the threads gone, a restore gives exactly what was saved.
    const auto saved = save (processor);
    processor.apvts.getParameter (ParameterIds::wowRate)->setValueNotifyingHost (1.0f);
    restore (processor, partial);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::age), 80.0f);
    restore (processor, saved);
    EXPECT_EQ (save (processor), saved);
}
