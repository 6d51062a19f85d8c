/*
 * Measures dialog text through JUCE's own layout and cuts long messages by trial. shortenToFit
 * lays out each candidate with measureTextHeight, so a cut message wraps in the same way as a
 * measured one.
 */
#include "ModalText.h"

#include <cmath>

namespace ModalText
{
    float measureTextWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 1.0e10f, false);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    int measureTextHeight (const juce::String& text, const juce::Font& font, int width)
    {
        if (text.isEmpty())
            return 0;

        juce::AttributedString attributed;
        attributed.setWordWrap (juce::AttributedString::byWord);
        attributed.append (text, font);

        juce::TextLayout layout;
        layout.createLayout (attributed, (float) width);
        // Rounding up keeps a fraction of a pixel from counting as a fit: 28.2 becomes 29 and
        // fails a 28-pixel box.
        return (int) std::ceil (layout.getHeight());
    }

    juce::String shortenToFit (const juce::String& message, const juce::Font& font, int width, int height)
    {
        if (message.isEmpty() || height <= 0)
            return {};

        auto fits = [&] (const juce::String& text) { return measureTextHeight (text, font, width) <= height; };

        if (fits (message))
            return message;

        // Every blank is a cut point of its own, so two blanks in a row leave an empty word.
        juce::StringArray words;
        words.addTokens (message, " \n\r\t", {});

        juce::String kept;
        for (const auto& word : words)
        {
            // Words are rejoined with single spaces, so a cut message loses its line breaks.
            const auto candidate = kept.isEmpty() ? word : kept + " " + word;
            if (! fits (candidate))
                break;
            kept = candidate;
        }

        if (kept.isEmpty())
            return {};

        // The dots can wrap onto a line of their own, so they are measured too.
        return fits (kept + "...") ? kept + "..." : kept;
    }
}
