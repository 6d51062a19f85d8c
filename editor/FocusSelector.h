#pragma once

#include "editor/DebugRectProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A segmented switch bound to one choice parameter: a title above a row of equal cells, cell i
    standing for choice i. The editor builds one for "field" and one for "range". */
class FocusSelector : public juce::Component,
                      public juce::SettableTooltipClient,
                      public DebugRectProvider
{
public:
    FocusSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                   const juce::String& title, const juce::StringArray& choices, const juce::String& tooltip);

    /** Follows a choice set elsewhere, limited to the cells (a negative index selects the
        first). Calls no callback. */
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

    //==============================================================================
    /** Called before the parameter is written. */
    std::function<void()> onGestureStart;
    /** Called after the change. */
    std::function<void()> onGestureEnd;

private:
    int numCells() const noexcept { return choices.size(); }
    juce::Rectangle<int> getCellBounds (int index) const;
    int cellAt (juce::Point<float> position) const;

    juce::AudioProcessorValueTreeState& state;
    juce::String parameterId;
    juce::String title;
    juce::StringArray choices;
    juce::Font titleFont;
    juce::Font cellFont;
    juce::Rectangle<int> titleBounds;
    juce::Rectangle<int> cellsBounds;
    int selectedIndex = 0;
    int hoverIndex = -1;
    int pressedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusSelector)
};
