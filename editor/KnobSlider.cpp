#include "KnobSlider.h"

#include "engine/ExactlyEqual.h"

namespace
{
    // The framework's share of the travel for one unit of wheel movement.
    constexpr double wheelTravel = 0.15;
}

KnobSlider::~KnobSlider()
{
    finishWheelEdit();
}

void KnobSlider::finishWheelEdit()
{
    stopTimer();

    // Moved out first: ending the notification calls the owner, which may call back in here.
    auto edit = std::move (wheelEdit);
    edit.reset();
}

void KnobSlider::timerCallback()
{
    finishWheelEdit();
}

void KnobSlider::startedDragging()
{
    if (! openingWheelEdit)
        mouseDragOpen = true;
}

void KnobSlider::stoppedDragging()
{
    mouseDragOpen = false;
}

//==============================================================================
void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    finishWheelEdit();
    mouseDragOpen = false;

    juce::Slider::mouseDown (e);

    // The framework has opened the drag (or reset the value on Alt-click and closed it again).
    dragPosition = valueToProportionOfLength (getValue());
    lastDragY = e.position.y;
}

void KnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! mouseDragOpen || ! isEnabled())
        return;

    // Vertical travel only, counted from the last event rather than from the press, so that
    // pressing or releasing Shift halfway never makes the knob jump.
    const double pixels = (double) (lastDragY - e.position.y);
    lastDragY = e.position.y;

    const double scale = e.mods.isShiftDown() ? fineFactor : 1.0;
    dragPosition += pixels * scale / (double) juce::jmax (1, getMouseDragSensitivity());
    setValue (proportionOfLengthToValue (juce::jlimit (0.0, 1.0, dragPosition)), juce::sendNotificationSync);
}

void KnobSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    finishWheelEdit();
    juce::Slider::mouseDoubleClick (e);
}

void KnobSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! isScrollWheelEnabled() || e.mods.isAnyMouseButtonDown())
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    // Some platforms deliver the same notch twice.
    if (e.eventTime == lastWheelTime)
        return;
    lastWheelTime = e.eventTime;

    const auto amount = (std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY)
                        * (wheel.isReversed ? -1.0f : 1.0f);
    if (exactlyEqual (amount, 0.0f))
        return;

    const double scale = e.mods.isShiftDown() ? fineFactor : 1.0;
    const double value = getValue();
    const double position = juce::jlimit (0.0, 1.0, valueToProportionOfLength (value) + (double) amount * wheelTravel * scale);
    double target = proportionOfLengthToValue (position);

    // Every notch moves the knob by at least one step of its interval, as the framework's does.
    if (std::abs (target - value) < getInterval())
        target = value + (amount < 0.0f ? -getInterval() : getInterval());
    target = juce::jlimit (getMinimum(), getMaximum(), target);

    if (wheelEdit == nullptr)
    {
        const juce::ScopedValueSetter<bool> opening (openingWheelEdit, true);
        wheelEdit = std::make_unique<juce::Slider::ScopedDragNotification> (*this);
    }

    setValue (target, juce::sendNotificationSync);
    startTimer (wheelPauseMs);
}
