#pragma once

#include "tests/support/ChildProcessRun.h"

/** Runs the built vexo1-render in a folder, as a user would from a shell there. Header-only,
    so tests built against either copy of the framework share it. */
namespace RenderTestSupport
{
    using Run = ChildProcessRun::Result;

    inline Run runRenderer (const juce::File& folder, const juce::StringArray& args, int timeoutMs = 120000)
    {
        juce::StringArray command { VEXO_RENDER_BINARY };
        command.addArray (args);
        return ChildProcessRun::run (folder, command, timeoutMs);
    }
}
