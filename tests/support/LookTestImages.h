#pragma once

// Small helpers for pixel probes on images rendered by the look-and-feel.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace LookTestImages
{
    /** An opaque image filled with one colour, so every probe reads an opaque pixel. */
    inline juce::Image makeCanvas (int width, int height, juce::Colour background = juce::Colours::black)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), background);
        return image;
    }

    /** The colour a 100 % covered pixel of this colour shows over the background. */
    inline juce::Colour over (juce::Colour background, juce::Colour colour)
    {
        return background.overlaidWith (colour);
    }

    /** True when each channel is within the tolerance (blending rounds by one step or two). */
    inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        const bool ok = std::abs (actual.getRed() - expected.getRed()) <= tolerance
                        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
                        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
        if (ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel 0x" << actual.toString() << ", expected 0x" << expected.toString();
    }

    /** How many pixels differ from the background. */
    inline int countChanged (const juce::Image& image, juce::Colour background)
    {
        int changed = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != background)
                    ++changed;
        return changed;
    }

    /** The brightest channel in an area: how far text or a glyph reaches. */
    inline int brightest (const juce::Image& image, juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                best = juce::jmax (best, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());
            }
        return best;
    }

    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
}
