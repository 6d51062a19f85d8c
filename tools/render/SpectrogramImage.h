#pragma once

#include "Spectrogram.h"

#include <juce_graphics/juce_graphics.h>

/** Paints a Spectrogram: log-frequency axis, dB colours, time in seconds, the amount curve over
    it and a legend with the settings. */
namespace SpectrogramImage
{
    constexpr int width = 1280;
    constexpr int height = 720;

    /** Where the spectrogram goes: one column per pixel, one row per pixel. */
    juce::Rectangle<int> getPlotArea();

    /** The lowest and highest levels of the colour scale, in dB. */
    constexpr float floorDb = -110.0f;
    constexpr float ceilingDb = 0.0f;

    juce::Image paint (const Spectrogram& spectrogram, const juce::String& title, const juce::String& settings);

    /** A smaller spectrogram for a page of several: the cells in plot, frequency and time
        labels beside it, the amount curve over it. The spectrogram should have one column and
        row per pixel of plot. */
    void paintPanel (juce::Image& image, const Spectrogram& spectrogram, juce::Rectangle<int> plot);

    /** The typeface of every label, at a height. */
    juce::Font getLabelFont (float textHeight, bool isBold = false);

    /** Writes the picture as PNG; false when the stream refuses it. */
    bool writePng (const juce::Image& image, juce::OutputStream& stream);
}
