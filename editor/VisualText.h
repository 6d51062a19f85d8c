#pragma once

#include <juce_graphics/juce_graphics.h>

/** Text placed by its ink rather than by its line box: the header lines its title and link up
    by the glyphs the eye sees, not by a font's ascent and descent.

    Both helpers lay the text out on one line. */

/** The width and height of the outline of all the text's glyphs (its ink), at the origin;
    empty for text without ink. */
juce::Rectangle<float> measureVisualText (const juce::Font& font, const juce::String& text);

/** Draws the text so that the top-left corner of its ink lands exactly on (x, y). */
void drawVisualText (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float y);
