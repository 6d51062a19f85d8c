#pragma once

#include <juce_core/juce_core.h>

/** Runs the built vexo1-render in a folder, as a user would from a shell there. Header-only,
    so tests built against either copy of the framework share it. */
namespace RenderTestSupport
{
    struct Run
    {
        int exitCode;
        juce::String output; // stdout and stderr together
    };

    inline Run runRenderer (const juce::File& folder, const juce::StringArray& args, int timeoutMs = 120000)
    {
        juce::StringArray command { VEXO_RENDER_BINARY };
        command.addArray (args);

        // The child inherits the working directory at start; put ours back at once.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::ChildProcess process;
        const bool started = process.start (command);
        previous.setAsCurrentWorkingDirectory();
        if (! started)
            return { -1, "vexo1-render did not start" };

        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (timeoutMs);
        return { (int) process.getExitCode(), text };
    }
}
