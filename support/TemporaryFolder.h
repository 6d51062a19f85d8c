#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace TestSupport
{
    /** A fresh folder under the system's temporary folder, deleted with everything in it. */
    struct TemporaryFolder
    {
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }

        // The process's id in the name: two test processes started at once would otherwise both
        // find the same free name before either has made it.
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("vexo-test-" + juce::String ((int) getpid()), "", false) };
    };

    /** The names of the files in a folder (and of its folders, if asked), sorted, hidden ones such
        as an abandoned temporary output included. */
    inline juce::StringArray fileNamesIn (const juce::File& folder, int whatToLookFor = juce::File::findFiles)
    {
        juce::StringArray names;
        for (const auto& child : folder.findChildFiles (whatToLookFor, false, "*", juce::File::FollowSymlinks::no))
            names.add (child.getFileName());
        names.sort (false);
        return names;
    }

    /** HOME pointed at a fresh temporary folder for the life of the object, so the plug-in's data
        folder (and its settings file) is the test's own. */
    struct TemporaryHome
    {
        TemporaryHome() : oldHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        {
            setenv ("HOME", temporary.folder.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome() { setenv ("HOME", oldHome.toRawUTF8(), 1); }

        const juce::File& folder() const { return temporary.folder; }
        juce::File settingsFile() const { return temporary.folder.getChildFile (".config/KELMAR/Vexo1/settings.json"); }

        TemporaryFolder temporary;
        juce::String oldHome;
    };
}
