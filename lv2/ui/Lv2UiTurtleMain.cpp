// vexo1-lv2-ui-turtle OUTDIR URI
// Writes the UI's ui.ttl into the bundle folder OUTDIR (a build step).

#include "Lv2UiTurtle.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: vexo1-lv2-ui-turtle OUTDIR URI\n";
        return 1;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto text = Lv2UiTurtle::ui (juce::String (juce::CharPointer_UTF8 (argv[2])));

    // Written every time: the build runs this when the writer or a setting changes, and then the
    // file is newer than both.
    return folder.createDirectory() && folder.getChildFile ("ui.ttl").replaceWithText (text, false, false, "\n") ? 0 : 1;
}
