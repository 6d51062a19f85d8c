#pragma once

#include "support/HeadlessWindow.h"
#include "support/TemporaryFolder.h"
#include "hub/NetworkPool.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace HubTestSupport
{
    using HeadlessTest::runMessageLoop;
    using HeadlessTest::runMessageLoopUntil;

    using TestSupport::TemporaryFolder;

    /** Lets every queued network job finish and every result reach the message loop. */
    inline bool waitForIdleNetworkPool (int timeoutMs = 15000)
    {
        const auto idle = runMessageLoopUntil ([] { return getNetworkPool().getNumJobs() == 0; }, timeoutMs);
        // A finished job has posted its result: it is in the queue now.
        HeadlessTest::dispatchQueued();
        return idle;
    }
}
