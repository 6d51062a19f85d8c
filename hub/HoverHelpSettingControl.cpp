/*
 * Draws a two-way switch and turns clicks into changes of one bool. resized() places the two
 * rectangles, and segmentAt() tests both ends of a click against them: mouseDown() stores the
 * pressed segment and mouseUp() compares it with the released one. The owner hears of changes
 * only, not of the initial value.
 */
#include "HoverHelpSettingControl.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

namespace
{
    constexpr int segmentWidth = 64;
    constexpr int segmentHeight = 28;
    constexpr int segmentGap = 4;

    // Matches the initial pressedSegment, so a release without a press does nothing.
    constexpr int noSegment = -1;
    constexpr int onSegment = 0;
    constexpr int offSegment = 1;
}

HoverHelpSettingControl::HoverHelpSettingControl (bool initialValue, std::function<void (bool)> onToggleCallback)
    : font (CustomLookAndFeel::makeMonoFont (12.0f, false)),
      value (initialValue),
      onToggle (std::move (onToggleCallback))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

HoverHelpSettingControl::~HoverHelpSettingControl() = default;

int HoverHelpSettingControl::segmentAt (juce::Point<int> position) const
{
    if (onBounds.contains (position))
        return onSegment;

    if (offBounds.contains (position))
        return offSegment;

    return noSegment;
}

void HoverHelpSettingControl::mouseDown (const juce::MouseEvent& event)
{
    // A press with another button stores noSegment, which voids the click.
    pressedSegment = event.mods.isLeftButtonDown() ? segmentAt (event.getPosition()) : noSegment;
}

void HoverHelpSettingControl::mouseUp (const juce::MouseEvent& event)
{
    const auto released = segmentAt (event.getPosition());

    // Without the first test, pressing and releasing outside both segments would match as -1 ==
    // -1.
    if (released != noSegment && released == pressedSegment)
    {
        const bool newValue = released == onSegment;

        if (newValue != value)
        {
            // Stored before the callback, so getValue() already gives the new value there.
            value = newValue;

            if (onToggle != nullptr)
                onToggle (newValue);
        }

        // Runs after onToggle, which therefore must not delete this control.
        repaint();
    }

    pressedSegment = noSegment;
}

void HoverHelpSettingControl::paint (juce::Graphics& g)
{
    const auto& palette = Theme::editorPalette();

    const auto paintSegment = [&] (juce::Rectangle<int> bounds, const juce::String& label, bool selected) {
        if (bounds.isEmpty())
            return;

        g.setColour (selected ? palette.accent.withAlpha ((juce::uint8) 0x24) : palette.fieldBackground);
        g.fillRect (bounds);

        g.setColour (selected ? palette.accent : palette.border);
        g.drawRect (bounds.toFloat(), 1.0f);

        g.setColour (selected ? palette.accentText : palette.textPrimary);
        g.setFont (font);
        g.drawFittedText (label, bounds, juce::Justification::centred, 1, 0.9f);
    };

    paintSegment (onBounds, "On", value);
    paintSegment (offBounds, "Off", ! value);
}

void HoverHelpSettingControl::resized()
{
    // A height of 40 gives y = 6; below 28 the segments stay at the top edge.
    const auto y = juce::jmax (0, (getHeight() - segmentHeight) / 2);
    onBounds = { 0, y, segmentWidth, segmentHeight };
    offBounds = { segmentWidth + segmentGap, y, segmentWidth, segmentHeight };
}

void HoverHelpSettingControl::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    if (! onBounds.isEmpty())
        rects.add (onBounds);

    if (! offBounds.isEmpty())
        rects.add (offBounds);
}
