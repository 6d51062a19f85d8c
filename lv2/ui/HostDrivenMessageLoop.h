#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's message loop run by the host instead of a thread of ours: an LV2 host calls
    the UI only from its own UI thread and gives it time through the idle interface. That thread
    is made the message thread, and each idle call dispatches what is pending (X events, timers,
    asynchronous updates) and returns at once.

    One for the process, made when the first UI opens and never shut down: the framework is not
    stopped and started again under the typefaces and icon caches it made for the first editor,
    and the binary stays loaded for the same reason (it is linked with -z nodelete). */
class HostDrivenMessageLoop
{
public:
    static HostDrivenMessageLoop& get();

    /** Makes the calling thread the message thread (hosts are not bound to keep one thread for
        the UI's whole life, only to call it from one at a time). */
    void adoptCallingThread();

    /** Dispatches the messages pending now, without waiting for more. */
    void dispatchPending();

private:
    HostDrivenMessageLoop();

    juce::ScopedJuceInitialiser_GUI framework;

    JUCE_DECLARE_NON_COPYABLE (HostDrivenMessageLoop)
};
