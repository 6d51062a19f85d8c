#pragma once

#include "editor/DebugRectProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Hard/Soft switch: a "Mode" title above two cells that set the "mode" parameter.
    While the mouse rests on a cell, the tooltip describes that mode. */
class ModeSelector : public juce::Component,
                     public juce::SettableTooltipClient,
                     public DebugRectProvider
{
public:
    explicit ModeSelector (juce::AudioProcessorValueTreeState& state);

    /** Follows a mode set elsewhere (host, preset, undo, restore): Soft for any index above 0,
        Hard otherwise. Calls no callback. */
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
    /** Called with the new index after the user picked the other cell. */
    std::function<void (int)> onModeChanged;
    /** Called before the parameter is written. */
    std::function<void()> onGestureStart;
    /** Called last, after the change. */
    std::function<void()> onGestureEnd;

private:
    int cellAt (juce::Point<float> position) const;

    juce::AudioProcessorValueTreeState& state;
    juce::Font titleFont;
    juce::Font cellFont;
    juce::Rectangle<int> titleBounds;
    juce::Rectangle<int> cellsBounds;
    juce::Rectangle<int> cellBounds[2];
    int selectedIndex = 0;
    int hoverIndex = -1;
    int pressedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeSelector)
};
