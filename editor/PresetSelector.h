#pragma once

#include "gui/DebugRectProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset strip: a previous and a next chevron button, then the current preset's name in
    accent, marked " (edited)" when the mode, field or range differ from what the preset
    suggests. Hovering the name shows the preset's description as the tooltip. The selector
    changes no parameter: its buttons call onPrevious and onNext, and the owner pushes the
    new preset back with setPreset and setEdited. */
class PresetSelector : public juce::Component,
                       public juce::SettableTooltipClient,
                       public DebugRectProvider
{
public:
    PresetSelector();

    std::function<void()> onPrevious;
    std::function<void()> onNext;

    /** Shows the preset; an index outside 0..7 is limited to it. */
    void setPreset (int index, const juce::String& name, const juce::String& description);

    /** Shows or hides the " (edited)" marker; repaints only when it changes. */
    void setEdited (bool isEdited);

    int getPresetIndex() const noexcept { return presetIndex; }
    bool isEdited() const noexcept { return edited; }

    /** The name as drawn, with the marker when edited: "Signature (edited)". */
    juce::String getDisplayText() const;

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void enablementChanged() override;

    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

private:
    juce::TextButton previousButton;
    juce::TextButton nextButton;
    juce::Font font;
    juce::String presetName;
    juce::String presetDescription;
    bool edited = false;
    int presetIndex = 0;
    juce::Rectangle<int> textBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
