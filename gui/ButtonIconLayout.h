#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a button's icon and text go. Content sits inside a 3-pixel margin; the icon of an
    icon-only button is centred, and an icon beside text is centred together with the text
    and a 4-pixel gap. */
class ButtonIconLayout
{
public:
    static constexpr int margin = 3;
    static constexpr float gap = 4.0f;

    /** The square of the centred icon: the icon size, at most the content's shorter side and
        at least 2. A 20 × 20 button with size 7 gives (6.5, 6.5, 7, 7). */
    static juce::Rectangle<float> centredIcon (int width, int height, float iconSize);

    struct IconAndText
    {
        /** True when the icon and its gap would fill the width: draw the centred icon only. */
        bool centredIconOnly = false;
        juce::Rectangle<float> icon;
        juce::Rectangle<int> textBox;
    };

    /** Icon and text side by side; textWidth is the text's width on one line. */
    static IconAndText iconAndText (int width, int height, float iconSize, float textWidth, bool iconBeforeText);
};
