#pragma once

#include "Renderer.h"

#include <juce_graphics/juce_graphics.h>

/** --compare-presets: the input (or the demo) rendered through every factory preset under the
    same amount, drawn as one page of labelled spectrograms in preset order, each with its
    amount curve, integrated loudness and true peak, so the presets can be compared at a look.
    Writes only the picture (whole or not at all). */
class PresetSheet
{
public:
    explicit PresetSheet (const RenderOptions& options);

    std::optional<Renderer::Failure> run (const std::atomic<bool>& interrupted);

    //==============================================================================
    static constexpr int columns = 2;
    static constexpr int width = 1600;
    static constexpr int headerHeight = 64;
    static constexpr int panelHeight = 400;

    /** Where a preset's panel goes on the page (index 0 top left, in reading order). */
    static juce::Rectangle<int> getPanelArea (int index);

    /** Where a panel's spectrogram goes inside its area. */
    static juce::Rectangle<int> getPlotArea (juce::Rectangle<int> panel);

    struct Panel
    {
        juce::String title, figures;
        const Spectrogram* spectrogram;
    };

    static juce::Image paint (const std::vector<Panel>& panels, const juce::String& title, const juce::String& subtitle);

private:
    RenderOptions options;
};
