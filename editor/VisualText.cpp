#include "VisualText.h"

namespace
{
    /** The glyphs of the text laid out on one line, as one outline. */
    juce::Path inkOutline (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);

        juce::Path outline;
        glyphs.createPath (outline);
        return outline;
    }
}

juce::Rectangle<float> measureVisualText (const juce::Font& font, const juce::String& text)
{
    const auto ink = inkOutline (font, text).getBounds();
    return { ink.getWidth(), ink.getHeight() };
}

void drawVisualText (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float y)
{
    const auto outline = inkOutline (font, text);
    const auto ink = outline.getBounds();

    // The outline itself, not the glyph cache: cached glyphs sit on a whole-pixel baseline,
    // which would move the ink up to half a pixel away from where it was asked to be.
    g.fillPath (outline, juce::AffineTransform::translation (x - ink.getX(), y - ink.getY()));
}
