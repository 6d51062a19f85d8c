#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** A host's view of one parameter: how many gestures began, and how deep they are now. Counted
    from whichever thread the parameter reports on. */
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override
    {
        begun += starting ? 1 : 0;
        depth += starting ? 1 : -1;
    }

    juce::AudioProcessorParameter& parameter;
    std::atomic<int> begun { 0 };
    std::atomic<int> depth { 0 };
};
