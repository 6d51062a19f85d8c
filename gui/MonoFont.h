#pragma once

#include <juce_graphics/juce_graphics.h>

/** JetBrains Mono, regular and bold, embedded in the plug-in: the only type the editor uses. */
class MonoFont
{
public:
    /** The embedded typeface of the weight, loaded once per process; null if the platform
        cannot read the embedded file. */
    static juce::Typeface::Ptr getMonoTypeface (bool bold);

    /** A font of the embedded weight at this height; falls back to the family by name. */
    static juce::Font makeMonoFont (float height, bool bold);

    /** makeMonoFont's steps with a given typeface, which may be null (the fallback). */
    static juce::Font makeMonoFontFrom (juce::Typeface::Ptr typeface, float height, bool bold);

    static constexpr const char* familyName = "JetBrains Mono";
};
