/*
 * Keeps a button's look as named properties on the juce::Button itself, reads them back with
 * defaults for missing or odd values, and turns role and state into outline, fill and text
 * colours. Setters and readers share the identifier functions, so both sides use the same key.
 * Colours come from Theme::editorPalette(), except the destructive red.
 */
#include "ButtonStyle.h"

#include "Theme.h"

#include <cmath>

namespace
{
    const juce::Colour destructiveRed { 0xFFEF4444 };

    // The first matching state wins: down, highlighted, toggled, rest. A toggled button under the
    // mouse thus gets fill 0x1F, not 0x33, and shows its toggle by the red text. Disabled buttons
    // do not get here: getButtonVisualStyle returns first.
    ButtonStyle::ButtonVisualStyle destructiveStyle (bool highlighted, bool down, bool toggledOn)
    {
        const auto& p = Theme::editorPalette();
        const auto text = toggledOn ? destructiveRed.withAlpha ((juce::uint8) 0xF2)
                                    : p.textPrimary.withAlpha ((juce::uint8) 0xEB);
        auto red = [] (juce::uint8 alpha) { return destructiveRed.withAlpha (alpha); };

        if (down)
            return { red (0xE6), red (0x2E), text };
        if (highlighted)
            return { red (0xBF), red (0x1F), text };
        if (toggledOn)
            return { red (0x8C), red (0x33), text };
        return { red (0x8C), red (0x0D), text };
    }
}

const juce::Identifier& ButtonStyle::getButtonRolePropertyId()
{
    // Built on the first call and then kept, so the returned reference stays valid; the other
    // identifier functions do the same.
    static const juce::Identifier id ("buttonRole");
    return id;
}

const juce::Identifier& ButtonStyle::getButtonIconPropertyId()
{
    static const juce::Identifier id ("buttonIcon");
    return id;
}

const juce::Identifier& ButtonStyle::getButtonIconOnlyPropertyId()
{
    static const juce::Identifier id ("buttonIconOnly");
    return id;
}

const juce::Identifier& ButtonStyle::getButtonIconBeforeTextPropertyId()
{
    static const juce::Identifier id ("buttonIconBeforeText");
    return id;
}

const juce::Identifier& ButtonStyle::getButtonIconChromelessPropertyId()
{
    static const juce::Identifier id ("buttonIconChromeless");
    return id;
}

const juce::Identifier& ButtonStyle::getButtonIconSizePropertyId()
{
    static const juce::Identifier id ("buttonIconSize");
    return id;
}

void ButtonStyle::setButtonIcon (juce::Button& button, const juce::String& iconName, bool iconOnly, bool iconBeforeText)
{
    // Writing properties does not repaint the button, and role, size and chromeless flag stay as
    // they were.
    auto& props = button.getProperties();
    props.set (getButtonIconPropertyId(), iconName);
    props.set (getButtonIconOnlyPropertyId(), iconOnly);
    props.set (getButtonIconBeforeTextPropertyId(), iconBeforeText);
}

void ButtonStyle::setButtonIconSize (juce::Button& button, float size)
{
    // Only the lower end is clamped: 1.0 is stored as 2.0, but NaN passes through jmax and is left
    // to getButtonIconSize.
    button.getProperties().set (getButtonIconSizePropertyId(), (double) juce::jmax (size, minimumIconSize));
}

ButtonStyle::ButtonVisualRole ButtonStyle::getButtonRole (const juce::Button& button)
{
    const auto role = button.getProperties()[getButtonRolePropertyId()].toString().toLowerCase();

    if (role == "primary")
        return ButtonVisualRole::Primary;
    if (role == "destructive")
        return ButtonVisualRole::Destructive;
    return ButtonVisualRole::Standard;
}

bool ButtonStyle::getButtonBoolProperty (const juce::Button& button, const juce::Identifier& id, bool defaultValue)
{
    // The pointer tells a missing property from one set to false.
    const auto* value = button.getProperties().getVarPointer (id);
    if (value == nullptr)
        return defaultValue;

    if (value->isBool() || value->isInt() || value->isInt64() || value->isDouble())
        return static_cast<bool> (*value);

    // A string does not reach the default: "no" or "2" gives false even when defaultValue is true.
    if (value->isString())
    {
        const auto text = value->toString().trim().toLowerCase();
        return text == "true" || text == "1" || text == "yes";
    }

    return defaultValue;
}

float ButtonStyle::getButtonIconSize (const juce::Button& button)
{
    float size = defaultIconSize;

    if (const auto* value = button.getProperties().getVarPointer (getButtonIconSizePropertyId()))
    {
        // A string with no leading number parses as 0 and ends at 2, not 12.
        if (value->isBool() || value->isInt() || value->isInt64() || value->isDouble())
            size = (float) (double) *value;
        else if (value->isString())
            size = value->toString().trim().getFloatValue();
    }

    // Has to precede jmax, which would let NaN through.
    if (! std::isfinite (size))
        size = defaultIconSize;

    return juce::jmax (size, minimumIconSize);
}

ButtonStyle::ButtonVisualStyle ButtonStyle::getButtonVisualStyle (ButtonVisualRole role, bool enabled, bool highlighted, bool down, bool toggledOn)
{
    const auto& p = Theme::editorPalette();

    if (! enabled)
        return { p.border.withAlpha ((juce::uint8) 0x8C), p.cardBackground.withAlpha ((juce::uint8) 0x0F), p.textDisabled };

    // Tested before toggledOn, so a toggled destructive button stays red instead of taking the
    // accent.
    if (role == ButtonVisualRole::Destructive)
        return destructiveStyle (highlighted, down, toggledOn);

    // A toggled standard button looks primary. Hover is not read here; only pressing changes the
    // fill, from 0x33 to 0x47.
    if (role == ButtonVisualRole::Primary || toggledOn)
    {
        const auto text = p.accentText.withAlpha ((juce::uint8) 0xFA);
        if (down)
            return { p.accent.withAlpha ((juce::uint8) 0xFF), p.accent.withAlpha ((juce::uint8) 0x47), text };
        return { p.accent.withAlpha ((juce::uint8) 0xF2), p.accent.withAlpha ((juce::uint8) 0x33), text };
    }

    if (down)
        return { p.borderHover, p.controlFillActive, p.textPrimary.withAlpha ((juce::uint8) 0xFA) };
    if (highlighted)
        return { p.borderHover, p.controlFillActive.withAlpha ((juce::uint8) 0xA6), p.textPrimary.withAlpha ((juce::uint8) 0xF2) };
    return { p.border, juce::Colours::transparentBlack, p.textPrimary.withAlpha ((juce::uint8) 0xE6) };
}
