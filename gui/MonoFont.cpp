/*
 * Loads the two embedded font files on demand and builds fonts from them through FontOptions,
 * using the family name when no typeface is available.
 */
#include "MonoFont.h"

#include "FontOptions.h"

#include <BinaryData.h>

namespace
{
    juce::Typeface::Ptr loadTypeface (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
}

juce::Typeface::Ptr MonoFont::getMonoTypeface (bool bold)
{
    static const juce::Typeface::Ptr regularTypeface = loadTypeface (BinaryData::JetBrainsMonoRegular_ttf,
                                                                     BinaryData::JetBrainsMonoRegular_ttfSize);
    if (! bold)
        return regularTypeface;

    // Reached only when bold is requested, so the bold file is not loaded before then; the regular
    // one is loaded by the first call of either weight.
    static const juce::Typeface::Ptr boldTypeface = loadTypeface (BinaryData::JetBrainsMonoBold_ttf,
                                                                  BinaryData::JetBrainsMonoBold_ttfSize);
    return boldTypeface;
}

juce::Font MonoFont::makeMonoFont (float height, bool bold)
{
    return makeMonoFontFrom (getMonoTypeface (bold), height, bold);
}

juce::Font MonoFont::makeMonoFontFrom (juce::Typeface::Ptr typeface, float height, bool bold)
{
    // Must be read before the typeface is moved from below, which leaves the pointer null.
    const bool embedded = typeface != nullptr;

    // The 14.0f is only a starting value, as withHeight replaces it.
    auto options = FontOptions (14.0f, juce::Font::plain);
    options = embedded ? options.withTypeface (std::move (typeface)) : options.withName (familyName);
    options = options.withHeight (height);

    auto font = options.makeFont();

    // The embedded bold file is bold by itself; only the family-name fallback needs the flag.
    if (! embedded && bold)
        font.setStyleFlags (font.getStyleFlags() | juce::Font::bold);

    return font;
}
