#pragma once

#include <juce_graphics/juce_graphics.h>

/** Text measuring for the in-window dialog: the widths of tab titles and button labels, the
    wrapped height of a text at the card's content width, and the cut of a long message. */
namespace ModalText
{
    /** The width of the text laid out on one unlimited line: the bounding box of all its glyphs,
        whitespace included. */
    float measureTextWidth (const juce::Font& font, const juce::String& text);

    /** The height of the text word-wrapped at this width, rounded up; 0 for an empty text. */
    int measureTextHeight (const juce::String& text, const juce::Font& font, int width);

    /** The message as it fits into a box of this width and height: unchanged when it fits;
        otherwise its longest run of whole words that fits, followed by "..." when the dots
        still fit; empty when not even the first word fits or the box has no height. */
    juce::String shortenToFit (const juce::String& message, const juce::Font& font, int width, int height);
}
