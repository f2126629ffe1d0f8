// One full paint of the plug-in window, every child included, by JUCE's software renderer: what the
// animation timer asks for on every 33 ms tick while the noise level is up.
#include "editor/TaveluneAudioProcessorEditor.h"
#include "plugin/ParameterIds.h"
#include "shared/TemporaryHome.h"

#include <benchmark/benchmark.h>

namespace
{
// Enough timer ticks for the sun's follower to reach the noise level knob's value.
constexpr int kSettlingTicks = 60;

void paint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    const auto hiss = (float) state.range (1) * 100.0f;

    const TemporaryHome home ("tavelune-bench-home");

    if (! home.isReady())
    {
        state.SkipWithError ("cannot write a temporary home folder");
        return;
    }

    TaveluneAudioProcessor processor;
    auto* hissParameter = processor.apvts.getParameter (ParameterIds::hiss);
    hissParameter->setValueNotifyingHost (hissParameter->convertTo0to1 (hiss));

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& window = dynamic_cast<TaveluneAudioProcessorEditor&> (*editor);
    window.setScale (scale);

    auto& content = dynamic_cast<juce::Timer&> (*window.getChildComponent (0));
    for (int i = 0; i < kSettlingTicks; ++i)
        content.timerCallback();

    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    processor.editorBeingDeleted (editor.get());
}
} // namespace

BENCHMARK (paint)
    ->ArgNames ({ "scale", "hiss" })
    ->Args ({ 100, 0 })
    ->Args ({ 100, 1 })
    ->Args ({ 125, 0 })
    ->Args ({ 125, 1 })
    ->Unit (benchmark::kMillisecond);
