#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

/** A command run to its end in a folder, as a user would run it from a shell there. */
namespace ChildProcessRun
{
    struct Result
    {
        int exitCode;
        juce::String output; // stdout and stderr together
    };

    /** Kills the command if it has not ended within timeoutMs: the result's exit code is then -1
        and its output ends with a line saying so. */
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

        // The output is read to its end, which comes when the command exits or is killed.
        std::mutex lock;
        std::condition_variable ended;
        bool finished = false, killed = false;
        std::thread watchdog ([&] {
            std::unique_lock<std::mutex> held (lock);
            if (! ended.wait_for (held, std::chrono::milliseconds (timeoutMs), [&] { return finished; }))
            {
                killed = true;
                process.kill();
            }
        });
        const auto text = process.readAllProcessOutput();
        {
            const std::lock_guard<std::mutex> held (lock);
            finished = true;
        }
        ended.notify_all();
        watchdog.join();

        process.waitForProcessToFinish (timeoutMs);
        if (killed)
            return { -1, text + "\n(" + command[0] + " killed after " + juce::String (timeoutMs / 1000) + " s)" };
        return { (int) process.getExitCode(), text };
    }
}
