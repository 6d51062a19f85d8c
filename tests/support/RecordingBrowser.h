#pragma once

#include "support/PollUntil.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

/** Puts an xdg-open first on PATH for the life of the object that writes each address it is
    asked to open into a file, so a click goes all the way to the browser launch (which runs
    xdg-open on Linux) without opening a browser. */
class RecordingBrowser
{
public:
    RecordingBrowser()
    {
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.getFullPathName() + "'\n",
                                false, false, "\n"); // a shell script: no carriage returns
        script.setExecutePermission (true);

        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~RecordingBrowser()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        bin.deleteRecursively();
    }

    /** The addresses opened so far, once every launch this process has started is over: a launch
        is a child process (a shell running xdg-open) that the framework starts and never waits
        for, so when no child of ours is still running, every address asked for is in the file,
        and one that is not there was never asked for. timeoutMs only ends a launch that hangs. */
    juce::StringArray opened (int timeoutMs = 10000) const
    {
        TestSupport::pollUntil ([] { return ! childStillRunning(); }, timeoutMs);
        auto lines = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
        lines.removeEmptyStrings();
        return lines;
    }

private:
    /** Whether a process this one started is still running (ended ones wait as zombies until
        their parent collects them, and the framework's launches are never collected). */
    static bool childStillRunning()
    {
        const auto self = juce::String ((int) getpid());

        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            if (! entry.getFileName().containsOnly ("0123456789"))
                continue;

            // "pid (name) state ppid ...": the name may hold blanks and brackets, so read from its end.
            const auto stat = entry.getChildFile ("stat").loadFileAsString();
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
            if (fields.size() >= 2 && fields[1] == self && fields[0] != "Z" && fields[0] != "X")
                return true;
        }

        return false;
    }

    juce::File bin { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexo-browser-" + juce::String ((int) getpid()), "", false) };
    juce::File record { bin.getChildFile ("opened.txt") };
    juce::String oldPath;

    JUCE_DECLARE_NON_COPYABLE (RecordingBrowser)
};
