/*
 * Works out from plain numbers where a button's icon and text go, without drawing or keeping
 * state, and hands over from the side-by-side layout to the centred icon when no width is left for
 * text.
 */
#include "ButtonIconLayout.h"

namespace
{
    float contentWidth (int width) { return (float) juce::jmax (width - 2 * ButtonIconLayout::margin, 0); }
    float contentHeight (int height) { return (float) juce::jmax (height - 2 * ButtonIconLayout::margin, 0); }
}

juce::Rectangle<float> ButtonIconLayout::centredIcon (int width, int height, float iconSize)
{
    const float w = contentWidth (width);
    const float h = contentHeight (height);
    // The floor of 2 is applied last and wins over the cap: a 6 × 6 button has no content area at
    // all and still gets a 2-pixel icon.
    const float side = juce::jmax (2.0f, juce::jmin (iconSize, juce::jmin (w, h)));

    return { (float) margin + (w - side) / 2.0f, (float) margin + (h - side) / 2.0f, side, side };
}

ButtonIconLayout::IconAndText ButtonIconLayout::iconAndText (int width, int height, float iconSize, float textWidth, bool iconBeforeText)
{
    const float w = contentWidth (width);
    const float h = contentHeight (height);

    // Beside text the icon stays 3 pixels clear of the content's top and bottom.
    const float side = juce::jmin (juce::jmax (h - 6.0f, 2.0f), iconSize);

    IconAndText layout;

    if (side + gap >= w)
    {
        layout.centredIconOnly = true;
        layout.icon = centredIcon (width, height, iconSize);
        return layout;
    }

    // Text gets at least 8 pixels even when fewer remain, so a tight group can reach into the
    // margin.
    const float textSpace = juce::jmax (w - side - gap, 8.0f);
    const float text = juce::jmin (textSpace, textWidth);
    // With width 100, icon 12 and text 40, w is 94 and the group of 56 starts at 3 + 47 - 28 = 22.
    const float x0 = (float) margin + w / 2.0f - (side + gap + text) / 2.0f;
    const float iconY = (float) margin + h / 2.0f - side / 2.0f;

    const float iconX = iconBeforeText ? x0 : x0 + text + gap;
    const float textX = iconBeforeText ? x0 + side + gap : x0;

    layout.icon = { iconX, iconY, side, side };
    layout.textBox = { juce::roundToInt (textX), margin, juce::roundToInt (textSpace), juce::roundToInt (h) };
    return layout;
}
