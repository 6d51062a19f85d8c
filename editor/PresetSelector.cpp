/*
 * Draws a strip with two step buttons and the name of the current preset, and holds just a copy of
 * what it was last told to show. A click runs a callback and leaves the shown name alone; the text
 * changes once setPreset or setEdited is called. The layout step computes textBounds, which
 * painting, the tooltip and the debug rectangles then read, so that rectangle is empty until the
 * strip has been given a size.
 */
#include "PresetSelector.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "engine/FactoryPresets.h"

namespace
{
    constexpr int buttonSide = 20;
    constexpr int buttonGap = 4;
    constexpr int textGap = 8;

    // An icon-only chevron; "<" and ">" stay as the text it falls back to when the icon
    // cannot be drawn.
    void setUpStepButton (juce::TextButton& button, const juce::String& text, const juce::String& icon,
                          const juce::String& tooltip)
    {
        button.setButtonText (text);
        CustomLookAndFeel::setButtonIcon (button, icon, true, true);
        CustomLookAndFeel::setButtonIconSize (button, 7.0f);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, Theme::atOpacity (juce::Colours::white, 0.9));
        button.setColour (juce::TextButton::textColourOnId, Theme::atOpacity (juce::Colours::white, 0.9));
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button.setTooltip (tooltip);
    }
}

// Starts on entry 0 of the preset table, matching presetIndex, so the strip has a valid name to
// draw before the first setPreset.
PresetSelector::PresetSelector()
    : font (CustomLookAndFeel::makeMonoFont (10.0f, false)),
      presetName (FactoryPresets::presets[0].name),
      presetDescription (FactoryPresets::presets[0].description)
{
    setUpStepButton (previousButton, "<", "chevron-left", "Previous preset.");
    setUpStepButton (nextButton, ">", "chevron-right", "Next preset.");

    // The callbacks are tested at click time, so the owner may assign them after construction;
    // calling an empty std::function would throw.
    previousButton.onClick = [this] {
        if (onPrevious)
            onPrevious();
    };
    nextButton.onClick = [this] {
        if (onNext)
            onNext();
    };

    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
}

void PresetSelector::setPreset (int index, const juce::String& name, const juce::String& description)
{
    // Just the index is limited. The name and description are stored as given, so the caller must
    // pass the texts of the preset that the limited index stands for.
    presetIndex = FactoryPresets::clampIndex (index);
    presetName = name;
    presetDescription = description;
    repaint();
}

void PresetSelector::setEdited (bool isEdited)
{
    if (edited == isEdited)
        return;

    edited = isEdited;
    repaint();
}

juce::String PresetSelector::getDisplayText() const
{
    return edited ? presetName + " (edited)" : presetName;
}

//==============================================================================
void PresetSelector::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int buttonY = h / 2 - buttonSide / 2;

    // Width is handed out from left to right, each part taking at most what is left, so no width
    // goes negative. At 200 pixels the text starts at 52 and is 148 wide; at 30 the next button
    // shrinks to 6 and the text gets 0.
    const int previousWidth = juce::jmin (w, buttonSide);
    const int gap = juce::jmin (w - previousWidth, buttonGap);
    const int rest = w - previousWidth - gap;
    const int nextWidth = juce::jmin (rest, buttonSide);
    const int gapToText = juce::jmin (rest - nextWidth, textGap);

    previousButton.setBounds (0, buttonY, previousWidth, buttonSide);
    nextButton.setBounds (previousWidth + gap, buttonY, nextWidth, buttonSide);
    textBounds = { previousWidth + gap + nextWidth + gapToText, 0, rest - nextWidth - gapToText, h };
}

void PresetSelector::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (Theme::atOpacity (Theme::editorPalette().accent, isEnabled() ? 0.8 : 0.28));
    // A long name is squeezed to 80 % of its width before it is cut with an ellipsis.
    g.drawFittedText (getDisplayText(), textBounds, juce::Justification::centred, 1, 0.8f);
}

void PresetSelector::mouseMove (const juce::MouseEvent& e)
{
    // The component has one tooltip for its whole area, so it is swapped as the pointer moves on
    // or off the name.
    setTooltip (textBounds.contains (e.getPosition()) ? presetDescription : juce::String());
}

void PresetSelector::mouseExit (const juce::MouseEvent&)
{
    setTooltip ({});
}

void PresetSelector::enablementChanged()
{
    previousButton.setEnabled (isEnabled());
    nextButton.setEnabled (isEnabled());
    // The name needs its own repaint, since paint picks its opacity from isEnabled().
    repaint();
}

void PresetSelector::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    if (textBounds.getWidth() > 0 && textBounds.getHeight() > 0)
        rects.add (textBounds);
}
