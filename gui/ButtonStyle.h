#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The button vocabulary: properties any part of the editor sets on a plain juce::TextButton
    (role, icon, icon placement, chromeless, icon size), their readers, and the colours of a
    button or selector cell in each state. All static: no look-and-feel instance needed. */
class ButtonStyle
{
public:
    enum class ButtonVisualRole
    {
        Standard,
        Primary,
        Destructive
    };

    struct ButtonVisualStyle
    {
        juce::Colour outline;
        juce::Colour fill;
        juce::Colour text;
    };

    static constexpr float defaultIconSize = 12.0f;
    static constexpr float minimumIconSize = 2.0f;

    //==============================================================================
    /** "buttonRole": "primary", "destructive", anything else (or nothing) is standard. */
    static const juce::Identifier& getButtonRolePropertyId();
    /** "buttonIcon": an icon name; blanks around it are ignored. */
    static const juce::Identifier& getButtonIconPropertyId();
    /** "buttonIconOnly": draw only the icon (default false). */
    static const juce::Identifier& getButtonIconOnlyPropertyId();
    /** "buttonIconBeforeText": icon left of the text, else right of it (default true). */
    static const juce::Identifier& getButtonIconBeforeTextPropertyId();
    /** "buttonIconChromeless": no fill and no outline, only icon and text (default false). */
    static const juce::Identifier& getButtonIconChromelessPropertyId();
    /** "buttonIconSize": icon side in pixels (default 12, at least 2). */
    static const juce::Identifier& getButtonIconSizePropertyId();

    //==============================================================================
    static void setButtonIcon (juce::Button& button, const juce::String& iconName, bool iconOnly, bool iconBeforeText);
    static void setButtonIconSize (juce::Button& button, float size);

    /** Lower-cases the role but does not trim it: " primary" is standard. */
    static ButtonVisualRole getButtonRole (const juce::Button& button);

    /** Numbers and bools count as numbers (non-zero is true); a string is true when, trimmed
        and lower-cased, it is "true", "1" or "yes"; anything else gives the default. */
    static bool getButtonBoolProperty (const juce::Button& button, const juce::Identifier& id, bool defaultValue);

    /** A number, or a string parsed as one; anything else gives 12. Never below 2. */
    static float getButtonIconSize (const juce::Button& button);

    static ButtonVisualStyle getButtonVisualStyle (ButtonVisualRole role, bool enabled, bool highlighted, bool down, bool toggledOn);
};
