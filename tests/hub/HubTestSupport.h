#pragma once

#include "hub/NetworkPool.h"

#include <juce_events/juce_events.h>

#include <functional>

// The framework's own step of its message loop: MessageManager::runDispatchLoopUntil exists only
// with modal loops, which the shipping code leaves off.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace HubTestSupport
{
    /** Runs the message loop on this thread for a while: timers fire, async messages arrive. */
    inline void runLoopFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        do
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    /** Runs the message loop until done() or timeoutMs; returns done(). */
    inline bool runLoopUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! done() && juce::Time::getMillisecondCounter() < deadline)
            runLoopFor (5);

        return done();
    }

    /** A fresh folder under the system's temporary folder, deleted with everything in it. */
    struct TemporaryFolder
    {
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("vexo-hub-test", "", false) };
    };

    /** Lets every queued network job finish and every result reach the message loop. */
    inline bool waitForIdleNetworkPool (int timeoutMs = 15000)
    {
        const auto idle = runLoopUntil ([] { return getNetworkPool().getNumJobs() == 0; }, timeoutMs);
        runLoopFor (20);
        return idle;
    }
}
