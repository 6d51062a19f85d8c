#pragma once

#include "hub/MillisecondClock.h"

#include <atomic>
#include <memory>

/** A clock that moves only when the test says so, for whatever takes a MillisecondClock: rests,
    blinks, retries and read budgets then pass in no time and never depend on how busy the
    machine is. Safe to read from any thread (a network task reads the update check's), and its
    readers stay valid after it has gone. */
class TestClock
{
public:
    explicit TestClock (double startMs = 1000.0) : ms (std::make_shared<std::atomic<double>> (startMs)) {}

    double now() const { return ms->load(); }

    MillisecondClock reader() const
    {
        return [time = ms, count = readCount] {
            ++*count;
            return time->load();
        };
    }

    /** How often the clock has been read: a timer's tick that looks at it shows here. */
    int reads() const { return readCount->load(); }

    /** Lets time pass. */
    void advance (double milliseconds) { ms->store (ms->load() + milliseconds); }

    /** Lets time pass, then fires each timer that is waiting, as the framework's timer thread
        would once its time is up (each needs isTimerRunning and timerCallback). */
    template <typename... Timers>
    void pass (double milliseconds, Timers&... timers)
    {
        advance (milliseconds);
        (fireIfWaiting (timers), ...);
    }

private:
    template <typename Timer>
    static void fireIfWaiting (Timer& timer)
    {
        if (timer.isTimerRunning())
            timer.timerCallback();
    }

    std::shared_ptr<std::atomic<double>> ms;
    std::shared_ptr<std::atomic<int>> readCount = std::make_shared<std::atomic<int>> (0);
};
