#pragma once

#include <juce_core/juce_core.h>

/** A folder of a test's own in the temporary folder, removed with everything in it when the
    test ends (a failed assertion included). Header-only, so tests built against either copy of
    the framework share it. */
class ScratchFolder
{
public:
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    /** The folder; a test checks isDirectory() once, as creating it can fail. */
    const juce::File& getFile() const noexcept { return folder; }

    /** The names of the files in a folder (and its folders, if asked), sorted, hidden ones such
        as an abandoned temporary output included. */
    static juce::StringArray namesIn (const juce::File& f, int whatToLookFor = juce::File::findFiles)
    {
        juce::StringArray names;
        for (const auto& child : f.findChildFiles (whatToLookFor, false, "*", juce::File::FollowSymlinks::no))
            names.add (child.getFileName());
        names.sort (false);
        return names;
    }

private:
    juce::TemporaryFile holder;
    juce::File folder { holder.getFile() };
};
