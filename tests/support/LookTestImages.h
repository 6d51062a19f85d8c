#pragma once

// Small helpers for pixel probes on images rendered by the look-and-feel.

#include "framework/FrameworkVersion.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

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

    /** True when the most covered pixel of a line of text shows its full colour over the ground:
        each channel within the tolerance of it or, under JUCE 8, down to the share of it that
        FrameworkVersion::textPeakCoverage says (its softer glyph edges cover fewer pixels fully). */
    inline ::testing::AssertionResult nearTextPeak (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        const auto within = [&] (int a, int e) {
            return a <= e + tolerance && (float) a >= FrameworkVersion::textPeakCoverage * (float) e - (float) tolerance;
        };
        if (within (actual.getRed(), expected.getRed()) && within (actual.getGreen(), expected.getGreen())
            && within (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel 0x" << actual.toString() << ", expected 0x" << expected.toString()
                                             << " at " << FrameworkVersion::textPeakCoverage << " to 1 of it";
    }

    /** True when the pixel is ink of this colour over the ground, at least half covered: on the
        blend between the two, within the tolerance. Glyph edges blend text into its ground, and
        the framework's renderers do so differently (FrameworkVersion::textPeakCoverage), so a
        check that text of one colour is there counts these, not pixels of the colour itself. */
    inline bool isInk (juce::Colour pixel, juce::Colour ground, juce::Colour ink, int tolerance = 12)
    {
        const float d[] = { (float) ink.getRed() - ground.getRed(), (float) ink.getGreen() - ground.getGreen(),
                            (float) ink.getBlue() - ground.getBlue() };
        const float p[] = { (float) pixel.getRed() - ground.getRed(), (float) pixel.getGreen() - ground.getGreen(),
                            (float) pixel.getBlue() - ground.getBlue() };
        const float length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (length < 1.0f)
            return false;
        const float coverage = juce::jlimit (0.0f, 1.0f, (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length);
        if (coverage < 0.5f)
            return false;
        for (int i = 0; i < 3; ++i)
            if (std::abs (p[i] - coverage * d[i]) > (float) tolerance)
                return false;
        return true;
    }

    /** The colour most pixels of the area have: the ground that text in it is drawn on. */
    inline juce::Colour groundOf (const juce::Image& image, juce::Rectangle<int> area)
    {
        std::map<juce::uint32, int> counts;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];
        const auto most = std::max_element (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
        return most == counts.end() ? juce::Colour() : juce::Colour (most->first);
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
