#pragma once

#include "HeadlessWindow.h"
#include "hub/NetworkPool.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace HubTestSupport
{
    using HeadlessTest::runMessageLoop;
    using HeadlessTest::runMessageLoopUntil;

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
        const auto idle = runMessageLoopUntil ([] { return getNetworkPool().getNumJobs() == 0; }, timeoutMs);
        runMessageLoop (20);
        return idle;
    }
}
