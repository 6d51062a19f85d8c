#include "FocusSelector.h"

#include "SelectorCells.h"
#include "editor/look/CustomLookAndFeel.h"

FocusSelector::FocusSelector (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& parameterIdToUse,
                              const juce::String& titleToUse, const juce::StringArray& choicesToUse,
                              const juce::String& tooltip)
    : state (stateToUse),
      parameterId (parameterIdToUse),
      title (titleToUse),
      choices (choicesToUse),
      titleFont (CustomLookAndFeel::makeMonoFont (11.0f, false)),
      cellFont (CustomLookAndFeel::makeMonoFont (11.0f, true))
{
    setTooltip (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FocusSelector::setSelectedIndex (int index)
{
    selectedIndex = juce::jmax (0, juce::jmin (index, numCells() - 1));
    repaint();
}

//==============================================================================
void FocusSelector::resized()
{
    const auto rows = SelectorCells::layoutRows (getWidth(), getHeight());
    titleBounds = rows.title;
    cellsBounds = rows.cells;
}

void FocusSelector::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();

    SelectorCells::drawTitle (g, title, titleFont, titleBounds, enabled);

    if (cellsBounds.isEmpty() || numCells() == 0)
        return;

    for (int i = 0; i < numCells(); ++i)
        SelectorCells::drawCell (g, getCellBounds (i), choices[i], cellFont,
                                 { enabled, i == selectedIndex, i == hoverIndex, i == pressedIndex });
}

//==============================================================================
juce::Rectangle<int> FocusSelector::getCellBounds (int index) const
{
    return SelectorCells::cellBounds (cellsBounds, index, numCells());
}

int FocusSelector::cellAt (juce::Point<float> position) const
{
    return SelectorCells::cellAt (cellsBounds, position, numCells());
}

// Hover is tracked while disabled too; the disabled colours hide it until the control wakes up.
void FocusSelector::mouseMove (const juce::MouseEvent& e)
{
    const int cell = cellAt (e.position);
    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        repaint();
    }

    setMouseCursor (SelectorCells::rowContains (cellsBounds, e.position) ? juce::MouseCursor::PointingHandCursor
                                                                         : juce::MouseCursor::NormalCursor);
}

// The pressed cell survives leaving the control: the release decides, wherever it happens.
void FocusSelector::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex >= 0)
    {
        hoverIndex = -1;
        repaint();
    }

    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void FocusSelector::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    pressedIndex = cellAt (e.position);
    repaint();
}

void FocusSelector::mouseUp (const juce::MouseEvent& e)
{
    const int cell = cellAt (e.position);

    // A press dragged off its cell, or a click on the cell already selected, changes nothing.
    if (isEnabled() && pressedIndex >= 0 && cell == pressedIndex && cell != selectedIndex)
    {
        if (onGestureStart != nullptr)
            onGestureStart();

        const int index = juce::jmin (cell, juce::jmax (numCells() - 1, 0));

        // One host-notifying write; the editor's gesture callbacks frame it as one undo step.
        if (auto* parameter = state.getParameter (parameterId))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));

        selectedIndex = juce::jmin (index, numCells() - 1);
        repaint();

        if (onGestureEnd != nullptr)
            onGestureEnd();
    }

    pressedIndex = -1;
    repaint();
}

//==============================================================================
void FocusSelector::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    if (! titleBounds.isEmpty())
        rects.add (titleBounds);

    for (int i = 0; i < numCells(); ++i)
        rects.add (getCellBounds (i));
}
