#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A clock in milliseconds, as juce::Time::getMillisecondCounterHiRes gives: what decides when a
    rest, a blink, a retry or a read budget is over. Left empty it is the system's; a test gives
    its own and lets time pass by moving it. A clock read by a background task (the update
    check's read budget) must be safe to read from any thread. */
using MillisecondClock = std::function<double()>;

/** The time on the clock, or on the system's when it is empty. */
inline double millisecondsOn (const MillisecondClock& clock)
{
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounterHiRes();
}
