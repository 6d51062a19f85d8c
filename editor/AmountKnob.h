#pragma once

#include "gui/DebugRectProvider.h"
#include "KnobSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The big rotary knob bound to "amount", with the caption "Amount" and the value as a whole
    percentage underneath. The ring is drawn by the look-and-feel; the knob adds the texts, a
    double-click reset around the slider and the callbacks the editor records undo steps with. */
class AmountKnob : public juce::Component,
                   public DebugRectProvider
{
public:
    explicit AmountKnob (juce::AudioProcessorValueTreeState& state);
    ~AmountKnob() override;

    /** Called with the new value after every change of the slider. */
    std::function<void (float)> onValueChanged;
    /** Called when a drag or a run of wheel notches starts, and before a double-click reset. */
    std::function<void()> onGestureStart;
    /** Called when the drag or the run of wheel notches ends, and after a double-click reset. */
    std::function<void()> onGestureEnd;

    /** Ends a run of wheel notches now: the owner calls it before any other action, so that
        the run is recorded as an edit of its own. */
    void finishWheelEdit() { slider.finishWheelEdit(); }

    /** The percentage shown under the caption, such as "50%". */
    juce::String getValueText() const;

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

private:
    KnobSlider slider;
    juce::Font labelFont;
    juce::Font valueFont;
    // Declared last so that it lets go of the slider before the slider goes.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmountKnob)
};
