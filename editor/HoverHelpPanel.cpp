#include "HoverHelpPanel.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <cmath>

namespace
{
    /** The width of one line of text by its glyph bounding box. */
    float lineWidth (const juce::Font& font, const juce::String& line)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, line, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    /** One row of the panel: a single line fitted into the row, left-aligned and vertically
        centred, cut rather than squeezed when it is too long. */
    void drawRow (juce::Graphics& g, const juce::Font& font, const juce::String& line, int y, int width, int height)
    {
        if (line.isEmpty() || width <= 0 || height <= 0)
            return;

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, line, (float) HoverHelpPanel::padding, (float) y, (float) width, (float) height,
                              juce::Justification::centredLeft, 1, 1.0f);

        // Centring the 11-pixel font in a 15-pixel row leaves the baseline on a half pixel, which
        // the renderer rounds up on one row and down on the next: put it on a whole pixel so
        // the rows stay evenly spaced.
        if (glyphs.getNumGlyphs() > 0)
        {
            const float baseline = glyphs.getGlyph (0).getBaselineY();
            glyphs.moveRangeOfGlyphs (0, -1, 0.0f, std::round (baseline) - baseline);
        }
        glyphs.draw (g);
    }
}

HoverHelpPanel::HoverHelpPanel()
    : titleFont (CustomLookAndFeel::makeMonoFont (11.0f, true)),
      bodyFont (CustomLookAndFeel::makeMonoFont (11.0f, false))
{
    setVisible (false);
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
}

juce::String HoverHelpPanel::withTrailingDot (const juce::String& source)
{
    auto result = source.trim();
    if (result.isNotEmpty() && ! juce::String (".!?").containsChar (result.getLastCharacter()))
        result << ".";
    return result;
}

void HoverHelpPanel::setContent (const juce::String& newTitle, const juce::String& newText)
{
    if (newTitle == title && newText == text)
        return;

    title = newTitle;
    text = newText;
    wrapBody();
    fitSizeToContent();
    repaint();
}

void HoverHelpPanel::wrapBody()
{
    lines.clear();

    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        // Words break at blanks; a passage in double quotes stays one word.
        juce::StringArray words;
        words.addTokens (paragraph, " \t", "\"");
        words.removeEmptyStrings();

        juce::String line;
        for (const auto& word : words)
        {
            const auto candidate = line.isEmpty() ? word : line + " " + word;
            if (line.isNotEmpty() && lineWidth (bodyFont, candidate) > (float) wrapWidth)
            {
                lines.add (line);
                line = word;
            }
            else
            {
                line = candidate;
            }
        }
        lines.add (line);
    }
}

void HoverHelpPanel::fitSizeToContent()
{
    int widest = juce::roundToInt (lineWidth (titleFont, title));
    for (const auto& line : lines)
        widest = juce::jmax (widest, juce::roundToInt (lineWidth (bodyFont, line)));

    // A narrow text still gets a box of 140; a wide one stops at 280, where the rows cut it.
    const int width = widest < 116 ? 140 : (widest < wrapWidth ? widest + 24 : 280);

    // 10 pixels of padding above and below, and a 15-pixel title row with a 5-pixel gap.
    const int height = lineHeight * lines.size() + 40 - (title.isEmpty() ? 20 : 0);

    setSize (width, height);
}

void HoverHelpPanel::moveTo (juce::Point<int> screenPosition)
{
    static constexpr int margin = 6;
    static constexpr int offsetX = 14;
    static constexpr int offsetY = 18;

    const int w = getWidth();
    const int h = getHeight();
    auto* parent = getParentComponent();

    if (parent == nullptr)
    {
        setBounds (screenPosition.x + offsetX, screenPosition.y + offsetY, w, h);
        return;
    }

    const auto p = parent->getLocalPoint (nullptr, screenPosition);
    const int pw = parent->getWidth();
    const int ph = parent->getHeight();

    int x = p.x + offsetX;
    if (p.x + w + offsetX > pw - margin)
        x = p.x - w - offsetX;

    int y = p.y + offsetY;
    if (p.y + h + offsetY > ph - margin)
        y = p.y - h - offsetY;

    // A parent too small for the panel pins it to the top-left margin.
    x = juce::jlimit (margin, juce::jmax (margin, pw - w - margin), x);
    y = juce::jlimit (margin, juce::jmax (margin, ph - h - margin), y);

    setBounds (x, y, w, h);
}

void HoverHelpPanel::paint (juce::Graphics& g)
{
    const auto& palette = Theme::editorPalette();
    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (palette.hoverPanelBackground.withAlpha ((juce::uint8) 0xFA));
    g.setColour (palette.hoverPanelBorder);
    g.drawRect (getLocalBounds(), 1);

    const int contentWidth = juce::jmax (w - 2 * padding, 0);
    int remaining = juce::jmax (h - 2 * padding, 0);
    int y = padding;

    if (title.isNotEmpty())
    {
        const int titleHeight = juce::jmin (remaining, lineHeight);
        g.setColour (palette.hoverPanelTitle);
        drawRow (g, titleFont, title, y, contentWidth, titleHeight);
        remaining -= titleHeight;
        y += titleHeight;

        const int gap = juce::jmin (remaining, 5);
        remaining -= gap;
        y += gap;
    }

    g.setColour (palette.hoverPanelText);
    for (const auto& line : lines)
    {
        if (remaining <= 0)
            break;

        const int rowHeight = juce::jmin (remaining, lineHeight);
        drawRow (g, bodyFont, line, y, contentWidth, rowHeight);
        remaining -= rowHeight;
        y += rowHeight;
    }
}
