#include "ModeSelector.h"

#include "SelectorCells.h"
#include "editor/look/CustomLookAndFeel.h"

#include "engine/FactoryPresets.h"
#include "processor/ParameterLayout.h"

namespace
{
    constexpr int numCells = 2;

    juce::String describeMode (int cell)
    {
        switch (cell)
        {
            case 0: return "Resonant, driven, wide.";
            case 1: return "Smooth, clean, restrained.";
            default: return {};
        }
    }
}

ModeSelector::ModeSelector (juce::AudioProcessorValueTreeState& stateToUse)
    : state (stateToUse),
      titleFont (CustomLookAndFeel::makeMonoFont (11.0f, false)),
      cellFont (CustomLookAndFeel::makeMonoFont (11.0f, true))
{
}

void ModeSelector::setSelectedIndex (int index)
{
    selectedIndex = index > 0 ? 1 : 0;
    repaint();
}

//==============================================================================
void ModeSelector::resized()
{
    const auto rows = SelectorCells::layoutRows (getWidth(), getHeight());
    titleBounds = rows.title;
    cellsBounds = rows.cells;

    for (int i = 0; i < numCells; ++i)
        cellBounds[i] = SelectorCells::cellBounds (cellsBounds, i, numCells);
}

void ModeSelector::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();

    SelectorCells::drawTitle (g, "Mode", titleFont, titleBounds, enabled);

    if (cellsBounds.isEmpty())
        return;

    for (int i = 0; i < numCells; ++i)
    {
        if (cellBounds[i].isEmpty())
            continue;

        SelectorCells::drawCell (g, cellBounds[i], FactoryPresets::getModeName (i), cellFont,
                                 { enabled, i == selectedIndex, i == hoverIndex, i == pressedIndex });
    }
}

//==============================================================================
int ModeSelector::cellAt (juce::Point<float> position) const
{
    return SelectorCells::cellAt (cellsBounds, position, numCells);
}

void ModeSelector::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const int cell = cellAt (e.position);
    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        setTooltip (describeMode (cell));
        repaint();
    }

    setMouseCursor (SelectorCells::rowContains (cellsBounds, e.position) ? juce::MouseCursor::PointingHandCursor
                                                                         : juce::MouseCursor::NormalCursor);
}

void ModeSelector::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    pressedIndex = -1;
    repaint();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setTooltip ({});
}

void ModeSelector::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    pressedIndex = cellAt (e.position);
    repaint();
}

// No exit arrives while a button is held: a press dragged off the control is dropped here, as
// leaving drops it, so coming back and releasing on the cell changes nothing.
void ModeSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (! getLocalBounds().toFloat().contains (e.position))
        mouseExit (e);
}

void ModeSelector::mouseUp (const juce::MouseEvent& e)
{
    const int cell = cellAt (e.position);

    // A press dragged off its cell, or a click on the cell already selected, changes nothing.
    if (isEnabled() && pressedIndex >= 0 && cell == pressedIndex && cell != selectedIndex)
    {
        if (onGestureStart != nullptr)
            onGestureStart();

        // One host-notifying write; the editor's gesture callbacks frame it as one undo step.
        if (auto* parameter = state.getParameter (VexoParameters::mode))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) cell));

        selectedIndex = cell;
        repaint();

        if (onModeChanged != nullptr)
            onModeChanged (cell);

        if (onGestureEnd != nullptr)
            onGestureEnd();
    }

    pressedIndex = -1;
    repaint();
}

//==============================================================================
void ModeSelector::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    for (const auto& r : { titleBounds, cellBounds[0], cellBounds[1] })
        if (r.getWidth() > 0 && r.getHeight() > 0)
            rects.add (r);
}
