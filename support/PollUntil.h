#pragma once

// Waiting on what can be observed: a condition checked again and again until it holds. The one
// time-out is generous and only turns a hang into a failure; nothing is decided by how long the
// wait took.

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport
{
    /** Rests the calling thread for a few milliseconds: the step between two checks when there is
        nothing else to run. */
    inline void restBriefly()
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    /** One pass of this thread's message loop (its timers, asynchronous calls and window events),
        or a millisecond's rest when nothing is waiting. */
    inline void dispatchMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    }

    /** Checks the condition until it holds, running `between` after each check that fails (a
        pass of the message loop, a UI's idle call; a short rest when empty), and gives up once
        timeoutMs have passed on the system's steady clock. The condition is checked once more
        after the last step, so a slow step never costs a success. True if it held. */
    inline bool pollUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& between = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        for (;;)
        {
            if (condition())
                return true;

            if (std::chrono::steady_clock::now() >= deadline)
                return false;

            if (between != nullptr)
                between();
            else
                restBriefly();
        }
    }
}
