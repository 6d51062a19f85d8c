/*
 * Paints scroll bars, text buttons, menus, combo boxes and sliders as flat shapes. JUCE calls the
 * overrides while repainting; they store nothing and work out colours and positions from their
 * arguments, the control and ColorScheme. A button takes two calls, background and text, and both
 * derive role, toggle and chromeless state from the same button, so the two halves match. Icons go
 * through drawLucideIcon, and when it returns false the button's text is drawn instead.
 */
#include "CustomLookAndFeel.h"

#include "engine/RoundHalfToEven.h"

#include <cmath>

namespace
{
    using Scheme = CustomLookAndFeel::ColorScheme;

    // Shared by the combo arrow and both knob arcs. Butt caps end a stroke exactly at its last
    // point, so the value arc does not overshoot its angle.
    const juce::PathStrokeType flatStroke { 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };

    // Text and icon are kept apart because they can differ in one state: a toggled chromeless
    // button has an accent icon beside white text.
    struct ButtonColours
    {
        juce::Colour text;
        juce::Colour icon;
    };

    ButtonColours getButtonColours (const ButtonStyle::ButtonVisualStyle& style, bool chromeless,
                                    bool enabled, bool highlighted, bool down, bool toggledOn)
    {
        // With a background, the text follows the role's style but the icon does not: it is white
        // at rest even on a destructive button, and accent when down or toggled.
        if (! chromeless)
        {
            const auto icon = ! enabled ? Scheme::TEXT_DISABLED
                                        : (down || toggledOn ? Scheme::ACCENT : juce::Colours::white);
            return { style.text, icon };
        }

        // Chromeless buttons ignore the style, and so the role. With no fill or outline to change,
        // hover and press show as accent text and icon instead.
        if (! enabled)
            return { Scheme::TEXT_DISABLED, Scheme::TEXT_DISABLED };
        if (down)
            return { Scheme::ACCENT.withAlpha ((juce::uint8) 0xF2), Scheme::ACCENT };
        if (highlighted)
            return { Scheme::ACCENT.withAlpha ((juce::uint8) 0xD6), Scheme::ACCENT };
        return { juce::Colours::white.withAlpha ((juce::uint8) 0xB8), toggledOn ? Scheme::ACCENT : juce::Colours::white };
    }

    float measureLineWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        // The range 0, -1 takes in all glyphs, and true counts white space, so trailing blanks
        // widen the result. The width stays fractional for the layout.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }
}

CustomLookAndFeel::CustomLookAndFeel()
{
    // These ids serve stock JUCE code, such as the combo box's text label. The painters below read
    // ColorScheme directly, so changing an id here does not recolour what they draw.
    setColour (juce::ResizableWindow::backgroundColourId, ColorScheme::BACKGROUND_DARKEST);
    setColour (juce::ComboBox::backgroundColourId, ColorScheme::BACKGROUND_DARK);
    setColour (juce::ComboBox::outlineColourId, ColorScheme::BACKGROUND_LIGHT);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::arrowColourId, ColorScheme::ACCENT);
    setColour (juce::PopupMenu::backgroundColourId, ColorScheme::BACKGROUND_DARK);
    setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ColorScheme::BACKGROUND_LIGHT);
    setColour (juce::PopupMenu::highlightedTextColourId, ColorScheme::ACCENT);
}

//==============================================================================
void CustomLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                       bool isMouseOver, bool isMouseDown)
{
    g.setColour (ColorScheme::BACKGROUND_DARKEST.withAlpha ((juce::uint8) 0x2E));
    g.fillRect (x, y, width, height);

    // With no thumb to show, the faint track drawn above is all that remains.
    if (thumbSize <= 0)
        return;

    // The thumb spans the bar's full thickness, less one pixel on each side: in a vertical bar 12
    // wide at x 0, a thumb at 20 of size 40 is drawn at (1, 21), 10 by 38.
    const auto thumb = (isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                            : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height))
                           .reduced (1);

    // Pressing outranks hovering, so the thumb stays at its strongest while it is dragged, even if
    // the mouse leaves the bar.
    const juce::uint8 alpha = isMouseDown ? 0x99 : (isMouseOver ? 0x80 : 0x66);
    g.setColour (ColorScheme::ACCENT.withAlpha (alpha));
    g.fillRect (thumb);
    g.setColour (ColorScheme::BACKGROUND_LIGHT);
    g.drawRect (thumb, 1);
}

//==============================================================================
void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Skips fill and outline together; drawButtonText reads the same property and switches to
    // colours that work without them.
    if (getButtonBoolProperty (button, getButtonIconChromelessPropertyId(), false))
        return;

    // A toggle state counts only on a toggleable button. drawButtonText repeats this test, and the
    // two must stay alike or the text would show a different state from the background.
    const bool toggledOn = button.isToggleable() && button.getToggleState();
    const auto style = getButtonVisualStyle (getButtonRole (button), button.isEnabled(),
                                             shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, toggledOn);

    // Whole pixels inset by one: the outline stays a crisp single pixel row and column.
    const auto r = button.getLocalBounds().reduced (1);

    // The smallest non-zero 8-bit alpha is 1/255, about 0.004, so this skips only fully
    // transparent fills, such as that of a standard button at rest.
    if (style.fill.getFloatAlpha() > 0.001f)
    {
        g.setColour (style.fill);
        g.fillRect (r);
    }

    // Drawn after the fill on the same rectangle, so a translucent outline blends with the fill
    // beneath it.
    g.setColour (style.outline);
    g.drawRect (r, 1);
}

void CustomLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto text = button.getButtonText();
    // The icon name is trimmed, so a name of blanks counts as no icon. The text is not trimmed: a
    // single space still counts as text.
    const auto icon = button.getProperties()[getButtonIconPropertyId()].toString().trim();

    if (text.isEmpty() && icon.isEmpty())
        return;

    const bool enabled = button.isEnabled();
    const bool toggledOn = button.isToggleable() && button.getToggleState();
    const auto style = getButtonVisualStyle (getButtonRole (button), enabled,
                                             shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, toggledOn);
    const bool iconOnly = getButtonBoolProperty (button, getButtonIconOnlyPropertyId(), false);
    const bool chromeless = getButtonBoolProperty (button, getButtonIconChromelessPropertyId(), false);
    const float iconSize = getButtonIconSize (button);
    const auto buttonColours = getButtonColours (style, chromeless, enabled,
                                                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, toggledOn);

    const auto font = makeMonoFont (13.0f, false);
    g.setFont (font);
    g.setColour (buttonColours.text);

    const int width = button.getWidth();
    const int height = button.getHeight();

    // Also reached when an icon-only button has an unknown icon and no text; the test then leaves
    // the button blank.
    auto drawCentredText = [&] {
        if (text.isNotEmpty())
            g.drawText (text, button.getLocalBounds(), juce::Justification::centred, true);
    };

    // An unknown icon name falls back to the text, so "<" still shows where "chevron-up" would not.
    auto drawCentredIconOrText = [&] {
        if (icon.isEmpty() || ! drawLucideIcon (g, icon, ButtonIconLayout::centredIcon (width, height, iconSize), buttonColours.icon))
            drawCentredText();
    };

    // One centred item is enough here. With iconOnly set, the text is not shown beside the icon
    // but still serves as its fallback.
    if (iconOnly || icon.isEmpty() || text.isEmpty())
    {
        drawCentredIconOrText();
        return;
    }

    const bool iconBeforeText = getButtonBoolProperty (button, getButtonIconBeforeTextPropertyId(), true);
    // Needs the width in the same font that was set on g above; measuring in another would
    // misplace the icon and text box.
    const auto layout = ButtonIconLayout::iconAndText (width, height, iconSize, measureLineWidth (font, text), iconBeforeText);

    // The layout can ask for the icon alone, in which case the text is dropped unless the icon is
    // unknown.
    if (layout.centredIconOnly)
    {
        drawCentredIconOrText();
        return;
    }

    // The icon is tried first because its result decides where the text goes: into the box beside
    // it, or centred over the whole button when nothing was drawn. In the box, one line may be
    // squeezed to 90% of its width, so text 100 pixels wide can fit into 90.
    if (drawLucideIcon (g, icon, layout.icon, buttonColours.icon))
        g.drawFittedText (text, layout.textBox, juce::Justification::centredLeft, 1, 0.9f);
    else
        drawCentredText();
}

//==============================================================================
void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (ColorScheme::BACKGROUND_DARK);
    g.setColour (ColorScheme::BACKGROUND_LIGHT);
    g.drawRect (0, 0, width, height, 1);
}

// The unnamed parameters (tick, submenu flag, shortcut, icon and custom text colour) have no
// effect on what is drawn.
void CustomLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool, bool,
                                           const juce::String& text, const juce::String&,
                                           const juce::Drawable*, const juce::Colour*)
{
    const int h = juce::jmax (area.getHeight(), 0);

    if (isSeparator)
    {
        // The middle row, halves to the even row: a 10-pixel item gets its line at 4.
        const int lineY = area.getY() + juce::jmin (h, (int) roundHalfToEven (h / 2.0 - 0.5));
        g.setColour (ColorScheme::BACKGROUND_LIGHT);
        // The line stops 5 pixels short of each side: a 200-pixel item gets 190. Items narrower
        // than 10 get width 0, not a negative one.
        g.fillRect (area.getX() + 5, lineY, juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    auto colour = juce::Colours::white;

    // An inactive item gets neither bar nor accent under the mouse, so it does not look clickable.
    if (isHighlighted && isActive)
    {
        g.setColour (ColorScheme::BACKGROUND_LIGHT);
        g.fillRect (area.getX() + 1, area.getY(), juce::jmax (area.getWidth() - 2, 0), h);
        colour = ColorScheme::ACCENT;
    }

    // The colour is still white here, as accent is given only to active items; a disabled item is
    // therefore faint white.
    if (! isActive)
        colour = colour.withAlpha ((juce::uint8) 0x4C);

    g.setColour (colour);
    g.setFont (makeMonoFont (14.0f, false));
    // Text keeps 11 pixels free on both sides, so a 150-pixel item leaves 128 for it; longer text
    // ends in an ellipsis.
    g.drawText (text, juce::Rectangle<int> (area.getX() + 11, area.getY(), juce::jmax (area.getWidth() - 22, 0), h),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                      int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();

    // Only the outline and arrow are painted, with no fill, so whatever lies behind the box shows
    // through.
    g.setColour (enabled ? ColorScheme::BACKGROUND_LIGHT : ColorScheme::BACKGROUND_LIGHT.darker (0.3f));
    g.drawRect (juce::Rectangle<int> (1, 1, juce::jmax (width - 2, 0), juce::jmax (height - 2, 0)), 1);

    const float x = (float) buttonX;
    const float w = (float) buttonW;
    // The arrow is 5 pixels deep, so starting 2 above the middle roughly centres it. For a button
    // area at (100, 0) of 30 by 24, cy is 10 and the points are (109, 10), (115, 15) and (121,
    // 10).
    const float cy = (float) buttonY + (float) buttonH / 2.0f - 2.0f;

    juce::Path arrow;
    arrow.startNewSubPath (x + 0.3f * w, cy);
    arrow.lineTo (x + 0.5f * w, cy + 5.0f);
    arrow.lineTo (x + 0.7f * w, cy);

    g.setColour (enabled ? ColorScheme::ACCENT.withAlpha ((juce::uint8) 0xCC) : ColorScheme::TEXT_DISABLED);
    g.strokePath (arrow, flatStroke);
}

juce::Font CustomLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // The same height as the text in drawButtonText, so boxes and buttons match side by side.
    return makeMonoFont (13.0f, false);
}

//==============================================================================
void CustomLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = style == juce::Slider::LinearHorizontal;

    // Bars and sliders with two or three values go to the base class; minSliderPos and
    // maxSliderPos matter only there.
    if (! horizontal && style != juce::Slider::LinearVertical)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const int areaX = x + 2;
    const int areaY = y + 2;
    // Never negative, so the lower limit given to jlimit below cannot exceed the upper one.
    const int areaW = juce::jmax (width - 4, 0);
    const int areaH = juce::jmax (height - 4, 0);

    const bool enabled = slider.isEnabled();
    const auto track = ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) (enabled ? 0x99 : 0x4C));
    const auto value = enabled ? ColorScheme::ACCENT.withAlpha ((juce::uint8) 0xCC) : ColorScheme::TEXT_DISABLED;
    const auto thumb = enabled ? ColorScheme::ACCENT : ColorScheme::TEXT_DISABLED;

    // The 2-pixel lines sit on whole-pixel centres so that they cover exactly two pixel rows.
    juce::Line<float> trackLine, valueLine;
    juce::Point<float> thumbCentre;

    if (horizontal)
    {
        // Integer division keeps cy whole: for y 0 and height 24, areaH is 20 and cy is 12, so the
        // line fills rows 11 and 12. Height 25 gives the same cy.
        const float cy = (float) (areaY + areaH / 2);
        // sliderPos is already a pixel position, not a proportion. For x 0 and width 100 the track
        // runs from 2 to 98, so a position of 100 is drawn at 98.
        const float thumbX = juce::jlimit ((float) areaX, (float) (areaX + areaW), sliderPos);
        trackLine = { (float) areaX, cy, (float) (areaX + areaW), cy };
        valueLine = { (float) areaX, cy, thumbX, cy };
        thumbCentre = { thumbX, cy };
    }
    else
    {
        const float cx = (float) (areaX + areaW / 2);
        const float thumbY = juce::jlimit ((float) areaY, (float) (areaY + areaH), sliderPos);
        // Runs from the bottom up, since y grows downwards and the value line has to start at the
        // low end.
        trackLine = { cx, (float) (areaY + areaH), cx, (float) areaY };
        valueLine = { cx, (float) (areaY + areaH), cx, thumbY };
        thumbCentre = { cx, thumbY };
    }

    // The order matters: the value line covers part of the track, and the thumb hides the point
    // where the two meet.
    g.setColour (track);
    g.drawLine (trackLine, 2.0f);
    g.setColour (value);
    g.drawLine (valueLine, 2.0f);
    g.setColour (thumb);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (thumbCentre));
}

void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    // The ring sits 4 pixels inside the slider and is taken 4 pixels taller, which moves its
    // centre 2 pixels down: the 270-degree ring then looks centred over its gap at the bottom.
    const float ringX = (float) x + 4.0f;
    const float ringY = (float) y + 4.0f;
    const float ringW = (float) juce::jmax (width - 8, 0);
    const float ringH = (float) juce::jmax (height - 8, 0) + 4.0f;

    const float cx = ringX + ringW / 2.0f;
    const float cy = ringY + ringH / 2.0f;
    // The 1 is half the stroke width, which keeps the outer edge inside the ring's box. A 48 by 48
    // knob at the origin has a 40 by 44 ring, centre (24, 26) and radius 19.
    const float radius = juce::jmin (ringW, ringH) / 2.0f - 1.0f;

    // A knob 10 pixels wide or less ends here and draws nothing.
    if (radius <= 0.0f)
        return;

    const bool enabled = slider.isEnabled();
    // Linear between the two ends: from 4 to 8 radians, a proportion of 0.25 gives 5.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    juce::Path trackArc;
    // The last argument starts a new subpath at the arc's first point; without it a line would run
    // there from the origin.
    trackArc.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) (enabled ? 0x80 : 0x4C)));
    g.strokePath (trackArc, flatStroke);

    // At the minimum the value arc would have no length. A disabled knob shows just the dimmed
    // track, unlike a disabled linear slider, which keeps a grey value line.
    if (! enabled || sliderPosProportional <= 0.0f)
        return;

    juce::Path valueArc;
    // Same centre, radius and stroke as the track, so the accent covers it exactly up to the
    // current angle.
    valueArc.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, angle, true);
    g.setColour (ColorScheme::ACCENT);
    g.strokePath (valueArc, flatStroke);
}
