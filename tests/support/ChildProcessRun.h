#pragma once

#include <juce_core/juce_core.h>

/** A command run to its end in a folder, as a user would run it from a shell there. */
namespace ChildProcessRun
{
    struct Result
    {
        int exitCode;
        juce::String output; // stdout and stderr together
    };

    inline Result run (const juce::File& folder, const juce::StringArray& command, int timeoutMs)
    {
        // The child inherits the working directory at start; put ours back at once.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::ChildProcess process;
        const bool started = process.start (command);
        previous.setAsCurrentWorkingDirectory();
        if (! started)
            return { -1, command[0] + " did not start" };

        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (timeoutMs);
        return { (int) process.getExitCode(), text };
    }
}
