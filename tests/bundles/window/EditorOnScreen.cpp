#include "EditorOnScreen.h"

namespace
{
    const juce::Colour windowBackground { 0xFF070707 };
    const juce::Colour panelBorder { 0xFF333333 };

    // The outlines of the top strip, the left panel and the right panel: corners and midpoints.
    const juce::Point<int> panelOutlinePoints[] = { { 216, 16 }, { 463, 51 }, { 16, 68 }, { 295, 253 }, { 312, 68 }, { 463, 253 }, { 150, 68 } };

    // Polar position on the knob's ring (radius 60 around its centre; 0 rad at twelve o'clock,
    // clockwise), as the look-and-feel draws it with the slider's rotary angles.
    juce::Point<int> ringPoint (float angle)
    {
        const auto c = EditorLayout::knobCentre.toFloat();
        return { juce::roundToInt (c.x + 60.0f * std::sin (angle)), juce::roundToInt (c.y - 60.0f * std::cos (angle)) };
    }
}

std::optional<juce::Point<int>> EditorOnScreen::find (const juce::Image& screen)
{
    if (! screen.isValid())
        return std::nullopt;

    const juce::Image::BitmapData data (screen, juce::Image::BitmapData::readOnly);
    const auto at = [&data] (int x, int y) {
        return juce::isPositiveAndBelow (x, data.width) && juce::isPositiveAndBelow (y, data.height)
                   ? data.getPixelColour (x, y).withAlpha ((juce::uint8) 0xFF)
                   : juce::Colours::transparentBlack;
    };

    for (int y = 0; y + height <= screen.getHeight(); ++y)
        for (int x = 0; x + width <= screen.getWidth(); ++x)
        {
            if (at (x, y) != windowBackground || at (x - 1, y) == windowBackground || at (x, y - 1) == windowBackground)
                continue;

            if (at (x + width - 1, y + height - 1) != windowBackground || at (x + width - 1, y) != windowBackground
                || at (x, y + height - 1) != windowBackground)
                continue;

            bool outlines = true;
            for (auto p : panelOutlinePoints)
                outlines = outlines && at (x + p.x, y + p.y) == panelBorder;

            if (outlines)
                return juce::Point<int> { x, y };
        }

    return std::nullopt;
}

EditorOnScreen::EditorOnScreen (const juce::Image& s, juce::Point<int> o)
    : screen (s.isValid() ? s : juce::Image (juce::Image::RGB, 1, 1, true)),
      pixels (std::make_shared<const juce::Image::BitmapData> (screen, juce::Image::BitmapData::readOnly)),
      origin (o)
{
}

juce::Colour EditorOnScreen::pixel (int x, int y) const
{
    const int sx = origin.x + x;
    const int sy = origin.y + y;
    if (! juce::isPositiveAndBelow (sx, pixels->width) || ! juce::isPositiveAndBelow (sy, pixels->height))
        return juce::Colours::transparentBlack;
    return pixels->getPixelColour (sx, sy).withAlpha ((juce::uint8) 0xFF);
}

bool EditorOnScreen::isAccent (int x, int y) const
{
    // 0x5CDCFF, at most a little darkened by its alpha over the near-black panels.
    const auto c = pixel (x, y);
    return c.getBlue() >= 0xD0 && c.getGreen() >= 0xB0 && c.getRed() >= 0x40 && c.getRed() <= 0x70;
}

int EditorOnScreen::selectedCell (const juce::Array<int>& cellLeftEdges, int rowMiddle) const
{
    int selected = -1;
    for (int i = 0; i < cellLeftEdges.size(); ++i)
    {
        if (! isAccent (cellLeftEdges[i], rowMiddle))
            continue;
        if (selected >= 0)
            return -1;
        selected = i;
    }
    return selected;
}

juce::Range<int> EditorOnScreen::presetTextColumns() const
{
    // The name sits right of the two chevrons (20 pixels each, 4 apart, then an 8-pixel gap).
    int first = -1;
    int last = -1;
    for (int x = 276; x < 358; ++x)
        for (int y = 26; y < 42; ++y)
        {
            const auto c = pixel (x, y);
            if (c.getBlue() > 0x80 && c.getBlue() > c.getRed() + 0x30)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

int EditorOnScreen::brightest (juce::Rectangle<int> area) const
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixel (x, y);
            best = juce::jmax (best, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());
        }
    return best;
}

bool EditorOnScreen::knobArcLitAt (float proportion) const
{
    // The slider's default rotary travel: from 1.2 pi to 2.8 pi.
    const float start = juce::MathConstants<float>::pi * 1.2f;
    const float end = juce::MathConstants<float>::pi * 2.8f;
    const auto p = ringPoint (start + proportion * (end - start));

    // The stroke is 2 pixels wide: look at the point and its neighbours.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (isAccent (p.x + dx, p.y + dy))
                return true;
    return false;
}

juce::Image EditorOnScreen::crop() const
{
    return screen.getClippedImage ({ origin.x, origin.y, width, height }).createCopy();
}
