#include "HostDrivenMessageLoop.h"

#include "framework/FrameworkVersion.h"

HostDrivenMessageLoop& HostDrivenMessageLoop::get()
{
    // Never destroyed: shutting the framework down from the exit handlers, after statics made
    // since (caches, typefaces) are gone and on whatever thread calls exit, crashes hosts on
    // their way out. The process's end frees it all.
    static auto* loop = new HostDrivenMessageLoop();
    return *loop;
}

HostDrivenMessageLoop::HostDrivenMessageLoop() { adoptCallingThread(); }

void HostDrivenMessageLoop::adoptCallingThread() { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }

void HostDrivenMessageLoop::dispatchPending()
{
    adoptCallingThread();

    // Bounded, so that a flood of repaints or a message that posts itself again cannot keep the
    // host's UI thread from its own work; the rest waits for the next idle call.
    for (int i = 0; i < 1000; ++i)
        if (! FrameworkVersion::dispatchNextMessage())
            return;
}
