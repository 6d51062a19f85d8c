#pragma once

#include <juce_graphics/juce_graphics.h>

/** The few font options the editor needs, in the shape of the framework's later FontOptions
    (not available in JUCE 7): start from a height and style, choose a typeface or a family
    name, set the height, then build the font. */
class FontOptions
{
public:
    FontOptions (float height, int styleFlags);

    [[nodiscard]] FontOptions withTypeface (juce::Typeface::Ptr typeface) const;
    [[nodiscard]] FontOptions withName (const juce::String& familyName) const;
    [[nodiscard]] FontOptions withHeight (float height) const;

    /** A font of the typeface when one is set (its own style), otherwise of the family name
        and style flags. */
    juce::Font makeFont() const;

private:
    float height;
    int styleFlags;
    juce::String name;
    juce::Typeface::Ptr typeface;
};
