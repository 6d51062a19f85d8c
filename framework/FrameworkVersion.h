#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Everything that differs between the two framework versions the product builds with: JUCE 8.0.6
// (Debian 13, the reference) and JUCE 7.0.5 (Debian 12). The code everywhere else calls these and
// never tests the version itself. The build compiles both alike (cmake/Vexo1Plugin.cmake).

#if JUCE_MAJOR_VERSION >= 8
#define VEXO_FRAMEWORK_CREATE_PLUGIN_FILTER_HEADER <juce_audio_plugin_client/detail/juce_CreatePluginFilter.h>
#else
#define VEXO_FRAMEWORK_CREATE_PLUGIN_FILTER_HEADER <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#endif

// The platform layer's one-message step on Linux: dispatches one pending message or X event and
// tells whether there was one. The framework's own plug-in clients drive their message loop on
// the host's thread with it; JUCE 8 moved it into juce::detail.
#if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#else
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

struct FrameworkVersion
{
    //==============================================================================
    /** A font of this typeface at this height. JUCE 8 builds fonts from FontOptions; the legacy
        metrics keep a height meaning what it meant under JUCE 7, so text keeps its size. */
    static juce::Font makeFont (juce::Typeface::Ptr typeface, float height)
    {
#if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions (typeface).withHeight (height).withMetricsKind (juce::TypefaceMetricsKind::legacy));
#else
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
#endif
    }

    /** A font of the named family (the default sans-serif when empty) in these styles. */
    static juce::Font makeFont (const juce::String& familyName, float height, int styleFlags)
    {
#if JUCE_MAJOR_VERSION >= 8
        const auto options = familyName.isEmpty() ? juce::FontOptions (height, styleFlags)
                                                  : juce::FontOptions (familyName, height, styleFlags);
        return juce::Font (options.withMetricsKind (juce::TypefaceMetricsKind::legacy));
#else
        return familyName.isEmpty() ? juce::Font (height, styleFlags) : juce::Font (familyName, height, styleFlags);
#endif
    }

    /** The advance of a line of text in this font, in pixels. */
    static float stringWidth (const juce::Font& font, const juce::String& text)
    {
#if JUCE_MAJOR_VERSION >= 8
        return juce::GlyphArrangement::getStringWidth (font, text);
#else
        return font.getStringWidthFloat (text);
#endif
    }

    /** The least share of the text colour that the most covered pixel of a line of the editor's
        text reaches on a plain ground. Both versions lay the editor's text out at the same sizes
        (within a pixel: JUCE 8 sets small text up to about a pixel higher), but JUCE 7's renderer
        covers the embedded typeface's stems with whole pixels, so that pixel is the text colour
        itself, while JUCE 8's leaves every path's edges (glyphs and icons alike) softer: the most
        covered pixel of a short line reaches 86 to 96 % of the colour, and 1 to 2 % of an
        editor's pixels, all on edges, differ from JUCE 7's. */
    static constexpr float textPeakCoverage = JUCE_MAJOR_VERSION >= 8 ? 0.85f : 1.0f;

    //==============================================================================
    /** Dispatches one pending message or X event; false when nothing was pending. */
    static bool dispatchNextMessage()
    {
#if JUCE_MAJOR_VERSION >= 8
        return juce::detail::dispatchNextMessageOnSystemQueue (true);
#else
        return juce::dispatchNextMessageOnSystemQueue (true);
#endif
    }

    /** The base of a window peer of our own: JUCE 8 added the pure isShowing(), which a peer
        made for JUCE 7 must then offer too. */
#if JUCE_MAJOR_VERSION >= 8
    using ComponentPeer = juce::ComponentPeer;
#else
    class ComponentPeer : public juce::ComponentPeer
    {
    public:
        using juce::ComponentPeer::ComponentPeer;
        virtual bool isShowing() const = 0;
    };
#endif
};
