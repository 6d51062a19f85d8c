// vexo1-lv2-turtle OUTDIR --uri U --binary F [--ui-binary F] --name N --vendor V [--email E] --site S --version X.Y.Z
// Writes the bundle's manifest.ttl, dsp.ttl and presets.ttl into OUTDIR (a build step).

#include "Lv2Turtle.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: vexo1-lv2-turtle OUTDIR --uri U --binary F [--ui-binary F] --name N --vendor V [--email E] --site S --version X.Y.Z\n";
        return 1;
    }

    Lv2Turtle::Settings s;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    for (int i = 2; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value { juce::CharPointer_UTF8 (argv[i + 1]) };
        if (key == "--uri")
            s.uri = value;
        else if (key == "--binary")
            s.binary = value;
        else if (key == "--ui-binary")
            s.uiBinary = value;
        else if (key == "--name")
            s.name = value;
        else if (key == "--vendor")
            s.vendor = value;
        else if (key == "--email")
            s.email = value;
        else if (key == "--site")
            s.site = value;
        else if (key == "--version")
            s.version = value;
        else
        {
            std::cerr << "vexo1-lv2-turtle: unknown option " << argv[i] << "\n";
            return 1;
        }
    }

    if (s.uri.isEmpty() || s.binary.isEmpty() || ! folder.createDirectory())
        return 1;

    // Written every time: the build runs this when the writer or a setting changes, and then each
    // file is newer than both.
    const auto write = [&folder] (const char* name, const juce::String& text) {
        return folder.getChildFile (name).replaceWithText (text, false, false, "\n");
    };

    const bool ok = write ("manifest.ttl", Lv2Turtle::manifest (s)) && write ("dsp.ttl", Lv2Turtle::dsp (s))
                    && write ("presets.ttl", Lv2Turtle::presets (s));
    return ok ? 0 : 1;
}
