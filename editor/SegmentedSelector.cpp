/*
 * Turns presses on a row of cells into one choice and writes it to a plug-in parameter. A press
 * stores its cell in pressedIndex, and the release commits only on that same cell; pointer moves
 * update hoverIndex, and painting combines both with selectedIndex. Drawing and hit testing share
 * cellsBounds, which the layout sets, so before that no cell can be hit. The control does not
 * listen to the parameter: a change made elsewhere shows once setSelectedIndex is called.
 */
#include "SegmentedSelector.h"

#include "SelectorCells.h"
#include "gui/CustomLookAndFeel.h"

// Keeps a reference to the parameter state, which must outlive this control. The selection starts
// at 0 without reading the parameter, so the owner has to pass in the current value.
SegmentedSelector::SegmentedSelector (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& parameterIdToUse,
                                      const juce::String& titleToUse, const juce::StringArray& choicesToUse,
                                      PointerRules rulesToUse)
    : state (stateToUse),
      parameterId (parameterIdToUse),
      title (titleToUse),
      choices (choicesToUse),
      rules (std::move (rulesToUse)),
      titleFont (CustomLookAndFeel::makeMonoFont (11.0f, false)),
      cellFont (CustomLookAndFeel::makeMonoFont (11.0f, true))
{
}

void SegmentedSelector::setSelectedIndex (int index)
{
    // The lower limit is applied last: with no choices the inner jmin gives -1, and jmax lifts it
    // to 0. With three choices, 7 becomes 2.
    selectedIndex = juce::jmax (0, juce::jmin (index, numCells() - 1));
    repaint();
}

//==============================================================================
void SegmentedSelector::resized()
{
    const auto rows = SelectorCells::layoutRows (getWidth(), getHeight());
    titleBounds = rows.title;
    cellsBounds = rows.cells;
}

void SegmentedSelector::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();

    SelectorCells::drawTitle (g, title, titleFont, titleBounds, enabled);

    // The title and gap take their height first, so a control 20 pixels high or less has no cell
    // row left.
    if (cellsBounds.isEmpty())
        return;

    for (int i = 0; i < numCells(); ++i)
    {
        const auto cell = getCellBounds (i);
        if (! cell.isEmpty())
            SelectorCells::drawCell (g, cell, choices[i], cellFont,
                                     { enabled, i == selectedIndex, i == hoverIndex, i == pressedIndex });
    }
}

//==============================================================================
juce::Rectangle<int> SegmentedSelector::getCellBounds (int index) const
{
    return SelectorCells::cellBounds (cellsBounds, index, numCells());
}

int SegmentedSelector::cellAt (juce::Point<float> position) const
{
    return SelectorCells::cellAt (cellsBounds, position, numCells());
}

void SegmentedSelector::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled() && ! rules.hoverWhileDisabled)
        return;

    const int cell = cellAt (e.position);
    // The tooltip function and the repaint run once per change of cell, not on every move. Moving
    // from a cell to the title gives -1, so cellTooltip must accept that value too.
    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        if (rules.cellTooltip != nullptr)
            setTooltip (rules.cellTooltip (cell));
        repaint();
    }

    setMouseCursor (SelectorCells::rowContains (cellsBounds, e.position) ? juce::MouseCursor::PointingHandCursor
                                                                         : juce::MouseCursor::NormalCursor);
}

void SegmentedSelector::mouseExit (const juce::MouseEvent&)
{
    // When the press survives, only the hover is cleared and pressedIndex stays for mouseUp to
    // judge. Otherwise dropPress also repaints, which covers the cleared hover.
    if (rules.pressSurvivesLeaving)
    {
        if (hoverIndex >= 0)
        {
            hoverIndex = -1;
            repaint();
        }
    }
    else
    {
        hoverIndex = -1;
        dropPress();
    }

    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (rules.cellTooltip != nullptr)
        setTooltip ({});
}

void SegmentedSelector::dropPress()
{
    pressedIndex = -1;
    repaint();
}

void SegmentedSelector::mouseDown (const juce::MouseEvent& e)
{
    // A press ignored here leaves pressedIndex at -1, because each release resets it, so the
    // matching mouseUp commits nothing.
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    pressedIndex = cellAt (e.position);
    repaint();
}

// No exit arrives while a button is held: where a press does not survive leaving, one dragged
// off the control is dropped here, as leaving drops it, so coming back and releasing on the cell
// changes nothing.
void SegmentedSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (! rules.pressSurvivesLeaving && ! getLocalBounds().toFloat().contains (e.position))
        mouseExit (e);
}

void SegmentedSelector::mouseUp (const juce::MouseEvent& e)
{
    const int cell = cellAt (e.position);

    // A press dragged off its cell, or a click on the cell already selected, changes nothing.
    if (isEnabled() && pressedIndex >= 0 && cell == pressedIndex && cell != selectedIndex)
    {
        if (onGestureStart != nullptr)
            onGestureStart();

        // One host-notifying write; the editor's gesture callbacks frame it as one undo step.
        if (auto* parameter = state.getParameter (parameterId))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) cell));

        // The index is set here rather than when the parameter reports back, so getSelectedIndex()
        // already returns the new cell inside onSelectionChanged.
        selectedIndex = cell;
        repaint();

        if (onSelectionChanged != nullptr)
            onSelectionChanged (cell);

        if (onGestureEnd != nullptr)
            onGestureEnd();
    }

    // Runs for every release, committed or not, so an old press cannot pair with a later release.
    dropPress();
}

//==============================================================================
void SegmentedSelector::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    if (! titleBounds.isEmpty())
        rects.add (titleBounds);

    for (int i = 0; i < numCells(); ++i)
        if (const auto cell = getCellBounds (i); rules.listsEmptyCells || ! cell.isEmpty())
            rects.add (cell);
}
