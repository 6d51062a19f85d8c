#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace TestSupport
{
    /** A fresh folder under the system's temporary folder, deleted with everything in it. Made
        by mkdtemp, which picks and creates the name in one step: tests running at the same time,
        in this process or another (parallel ctest, another checkout's suite), never share one. */
    struct TemporaryFolder
    {
        TemporaryFolder() : folder (makeFolder()) {}
        ~TemporaryFolder()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }

        juce::File folder;

    private:
        static juce::File makeFolder()
        {
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vexo-test-XXXXXX").getFullPathName().toStdString();
            return juce::File (juce::String (::mkdtemp (pattern.data())));
        }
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
