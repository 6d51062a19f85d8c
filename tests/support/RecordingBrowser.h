#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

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

    /** The addresses opened so far: waits up to maxWaitMs for at least `expected` of them (a
        launch runs in a process of its own), then a little longer for any that follow. With
        `expected` 0 it waits the whole time, to show that nothing was opened. */
    juce::StringArray opened (int maxWaitMs, int expected = 1) const
    {
        const auto read = [this] {
            auto lines = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
            lines.removeEmptyStrings();
            return lines;
        };

        for (int waited = 0; waited < maxWaitMs && (expected == 0 || read().size() < expected); waited += 10)
            juce::Thread::sleep (10);

        juce::Thread::sleep (50);
        return read();
    }

private:
    juce::File bin { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexo-browser", "", false) };
    juce::File record { bin.getChildFile ("opened.txt") };
    juce::String oldPath;

    JUCE_DECLARE_NON_COPYABLE (RecordingBrowser)
};
