#include "editor/TaveluneContent.h"

#include "editor/InterfaceSizes.h"
#include "editor/ParameterGesture.h"
#include "plugin/ParameterIds.h"

namespace
{
constexpr float kPhaseStep = 0.035f;

// The hiss follower rises quickly and falls slowly; below the threshold the sun is at rest.
constexpr float kHissScale = 0.01f;
constexpr float kHissRiseFactor = 0.55f;
constexpr float kHissFallFactor = 0.1f;
constexpr float kHissSettleThreshold = 0.004f;

// The lamp goes off about once a second and comes back within about a tenth.
constexpr float kLampOffChance = 0.035f;
constexpr float kLampOnChance = 0.3f;
constexpr float kLampOnLevel = 1.0f;
constexpr float kLampOffLevel = 0.05f;
constexpr float kLampEasing = 0.5f;

// At rest only the glowing title strip of the display and the machine title are redrawn.
const juce::Rectangle<int> kDisplayTitleStrip { 0, 92, kDesignWidth, 64 };

constexpr int kSwitchAreaRepaintMargin = 6;
} // namespace

void TaveluneContent::timerCallback()
{
    animationPhase += kPhaseStep;

    const auto target = processorRef.apvts.getRawParameterValue (ParameterIds::hiss)->load() * kHissScale;
    const auto factor = target > hissLevel ? kHissRiseFactor : kHissFallFactor;
    hissLevel = (target - hissLevel) * factor + hissLevel;

    const auto q = juce::Random::getSystemRandom().nextFloat();

    if ((lampOn && q < kLampOffChance) || (! lampOn && q < kLampOnChance))
        lampOn = ! lampOn;

    lampLevel = ((lampOn ? kLampOnLevel : kLampOffLevel) - lampLevel) * kLampEasing + lampLevel;

    updateNoiseModeButtons();

    if (hissLevel > kHissSettleThreshold)
    {
        hissLevelSettled = false;
        repaint();
    }
    else if (! hissLevelSettled)
    {
        // One last full picture, of the sun without rays.
        hissLevelSettled = true;
        hissLevel = 0.0f;
        repaint();
    }
    else
    {
        repaint (kDisplayTitleStrip);
        repaint (machineTitleArea);
    }
}

void TaveluneContent::updateNoiseModeButtons()
{
    auto& apvts = processorRef.apvts;
    const auto mode = (int) apvts.getRawParameterValue (ParameterIds::noiseMode)->load();
    const auto enabled = apvts.getRawParameterValue (ParameterIds::noiseEnabled)->load() > 0.5f ? 1 : 0;

    if (mode == lastNoiseMode && enabled == lastNoiseEnabled)
        return;

    lastNoiseMode = mode;
    lastNoiseEnabled = enabled;

    contButton.setToggleState (mode == NoiseMode::continuous, juce::dontSendNotification);
    trigButton.setToggleState (mode == NoiseMode::triggered, juce::dontSendNotification);

    // With the noise off both ignore clicks but still mark the current mode.
    contButton.setEnabled (enabled == 1);
    trigButton.setEnabled (enabled == 1);

    repaint (noiseSwitchArea.expanded (kSwitchAreaRepaintMargin));
}

void TaveluneContent::handleContClick()
{
    setNoiseMode (NoiseMode::continuous);
}

void TaveluneContent::handleTrigClick()
{
    setNoiseMode (NoiseMode::triggered);
}

// Written even when unchanged: the click is still one complete gesture for the host.
void TaveluneContent::setNoiseMode (int modeIndex)
{
    if (auto* parameter = processorRef.apvts.getParameter (ParameterIds::noiseMode))
        setParameterAsGesture (*parameter, (float) modeIndex);

    updateNoiseModeButtons();
}
