#pragma once

#include "lv2/Lv2Ports.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>

/** The editor's parameters as the plug-in's control ports, for an editor that runs apart from
    the DSP. The editor works on a model processor that never processes; every change the editor
    makes to it goes out as a port write, inside a host gesture, and every value the host reports
    for a port comes in without going out again.

    The model's gestures become the host's (ui:touch). A write that comes without one (the mode
    and focus selectors set their parameter with a single host-notifying write) is sent as a
    gesture of its own, so a host records automation from every edit. */
class PortBridge : private juce::AudioProcessorListener
{
public:
    /** Writes a plain value (the amount 0..1, a choice's index) to a control port. */
    using WritePort = std::function<void (uint32_t port, float value)>;
    /** Grabs (true) or lets go of (false) a control port: the host's begin and end of a gesture. */
    using TouchPort = std::function<void (uint32_t port, bool grabbed)>;

    /** Listens to the model until destroyed; touch may be empty (a host without gestures). */
    PortBridge (juce::AudioProcessor& model, WritePort write, TouchPort touch);
    ~PortBridge() override;

    /** A control port's value as the host reports it. It is read as the plug-in reads it (not
        finite as the default, out of range limited, a choice at the nearest index, the amount on
        its grid) and set on the model without a write back. Ports that carry no parameter are
        ignored. */
    void portEvent (uint32_t port, float value);

    /** The control port of a parameter identifier; -1 for an unknown one. */
    static int portOf (const juce::String& parameterId);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void setGrabbed (int port, bool grabbed);

    juce::RangedAudioParameter* parameterAt (int parameterIndex) const;
    int portOfIndex (int parameterIndex) const;

    juce::AudioProcessor& model;
    WritePort write;
    TouchPort touch;
    /** Set while a host's value is applied, so that it does not go back out as a write. */
    bool applyingHostValue = false;
    /** Open gestures of the model per parameter port (a restore opens all five at once). */
    std::array<int, Lv2Ports::numParameters> openGestures {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortBridge)
};
