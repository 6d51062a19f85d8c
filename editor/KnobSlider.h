#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The amount knob's slider. A drag is one edit, and so is a run of mouse-wheel notches: the
    framework would wrap every notch in a drag notification of its own (one undo entry and one
    host gesture each), so the run keeps one notification open until the wheel rests for
    wheelPauseMs or anything else happens (finishWheelEdit). With Shift held, dragging and
    scrolling move the knob in steps a tenth as large. */
class KnobSlider : public juce::Slider,
                   private juce::Timer
{
public:
    KnobSlider() = default;
    ~KnobSlider() override;

    /** Closes an open run of wheel notches as one edit; nothing when none is open. */
    void finishWheelEdit();

    bool isWheelEditOpen() const noexcept { return wheelEdit != nullptr; }

    /** A pause this long between notches ends the run. */
    static constexpr int wheelPauseMs = 400;

    /** How much of a normal step Shift leaves. */
    static constexpr double fineFactor = 0.1;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void startedDragging() override;
    void stoppedDragging() override;

private:
    void timerCallback() override;

    std::unique_ptr<juce::Slider::ScopedDragNotification> wheelEdit;
    bool openingWheelEdit = false;
    bool mouseDragOpen = false;
    double dragPosition = 0.0; // where the drag has taken the knob, 0..1, not yet limited
    float lastDragY = 0.0f;
    juce::Time lastWheelTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};
