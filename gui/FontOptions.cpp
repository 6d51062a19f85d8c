#include "FontOptions.h"

#include "framework/FrameworkVersion.h"

FontOptions::FontOptions (float h, int flags)
    : height (h), styleFlags (flags)
{
}

FontOptions FontOptions::withTypeface (juce::Typeface::Ptr newTypeface) const
{
    auto copy = *this;
    copy.typeface = std::move (newTypeface);
    if (copy.typeface != nullptr)
        copy.name = copy.typeface->getName();
    return copy;
}

FontOptions FontOptions::withName (const juce::String& familyName) const
{
    auto copy = *this;
    copy.name = familyName;
    copy.typeface = nullptr;
    return copy;
}

FontOptions FontOptions::withHeight (float newHeight) const
{
    auto copy = *this;
    copy.height = newHeight;
    return copy;
}

juce::Font FontOptions::makeFont() const
{
    // The font keeps this very typeface: its name and style come from the typeface, and
    // changing the height does not send the font back to the system's font list.
    if (typeface != nullptr)
        return FrameworkVersion::makeFont (typeface, height);

    return FrameworkVersion::makeFont (name, height, styleFlags);
}
