#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's message loop run by the host instead of a thread of ours: an LV2 host calls
    the UI only from its own UI thread and gives it time through the idle interface. That thread
    is made the message thread, and each idle call dispatches what is pending (X events, timers,
    asynchronous updates) and returns at once. Shared by every open UI of the process through a
    juce::SharedResourcePointer; the framework is shut down when the last one closes. */
class HostDrivenMessageLoop
{
public:
    HostDrivenMessageLoop();

    /** Makes the calling thread the message thread (hosts are not bound to keep one thread for
        the UI's whole life, only to call it from one at a time). */
    void adoptCallingThread();

    /** Dispatches every message pending now, without waiting for more. */
    void dispatchPending();

private:
    juce::ScopedJuceInitialiser_GUI framework;

    JUCE_DECLARE_NON_COPYABLE (HostDrivenMessageLoop)
};
