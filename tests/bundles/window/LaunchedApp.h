#pragma once

// A program a window test starts, with a private home folder and the update check off. When the
// test lets go of it and it is still running, it is asked to stop (SIGTERM, so a JACK server or
// client cleans up after itself) and killed if it has not stopped within two seconds. What it
// prints is kept in a file of its home folder.

#include <juce_core/juce_core.h>

class LaunchedApp
{
public:
    /** Starts the command with HOME set to a fresh temporary folder (kept until destruction). */
    explicit LaunchedApp (const juce::StringArray& command);
    ~LaunchedApp();

    bool isRunning() const { return process.isRunning(); }

    /** Waits at most timeoutMs for the program to exit by itself. */
    bool waitForExit (int timeoutMs);

    /** Asks a running program to stop (SIGTERM) and kills it if it has not within graceMs;
        true when it stopped by itself. */
    bool stop (int graceMs);

    const juce::File& getHome() const { return home.getFile(); }

    /** The last maxChars of what the program printed (standard output and error). */
    juce::String output (int maxChars = 4000) const;

private:
    juce::TemporaryFile home;
    mutable juce::ChildProcess process;

    JUCE_DECLARE_NON_COPYABLE (LaunchedApp)
};
