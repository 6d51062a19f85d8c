#pragma once

#include "gui/DebugRectProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A segmented switch bound to one choice parameter: a title above a row of equal cells, cell i
    standing for choice i. A click on another cell writes the parameter once, between the
    gesture callbacks. The Mode and the Focus selectors are two sets of pointer rules over it. */
class SegmentedSelector : public juce::Component,
                          public juce::SettableTooltipClient,
                          public DebugRectProvider
{
public:
    /** Where the two selectors read the pointer differently. */
    struct PointerRules
    {
        /** Hover is tracked while disabled too; the disabled colours hide it until the control
            wakes up. Otherwise a disabled control ignores the pointer. */
        bool hoverWhileDisabled = false;
        /** The press survives leaving the control: the release decides, wherever it happens.
            Otherwise leaving the control, or dragging off it, drops the press. */
        bool pressSurvivesLeaving = false;
        /** The tooltip of the cell under the pointer, cleared on leaving. When empty, the
            control keeps the tooltip it was given. */
        std::function<juce::String (int cell)> cellTooltip;
        /** The debug overlay lists every cell, also one squeezed to no area. */
        bool listsEmptyCells = false;
    };

    SegmentedSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                       const juce::String& title, const juce::StringArray& choices, PointerRules rules);

    /** Follows a choice set elsewhere (host, preset, undo, restore), limited to the cells (a
        negative index selects the first). Calls no callback. */
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

    //==============================================================================
    /** Called before the parameter is written. */
    std::function<void()> onGestureStart;
    /** Called with the new index after the user picked another cell, before the gesture ends. */
    std::function<void (int)> onSelectionChanged;
    /** Called last, after the change. */
    std::function<void()> onGestureEnd;

private:
    int numCells() const noexcept { return choices.size(); }
    juce::Rectangle<int> getCellBounds (int index) const;
    int cellAt (juce::Point<float> position) const;
    void dropPress();

    juce::AudioProcessorValueTreeState& state;
    juce::String parameterId;
    juce::String title;
    juce::StringArray choices;
    PointerRules rules;
    juce::Font titleFont;
    juce::Font cellFont;
    juce::Rectangle<int> titleBounds;
    juce::Rectangle<int> cellsBounds;
    int selectedIndex = 0;
    int hoverIndex = -1;
    int pressedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedSelector)
};
