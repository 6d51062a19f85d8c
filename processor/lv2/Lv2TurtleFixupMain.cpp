// vexo-lv2-fixup BUNDLE [--email ADDRESS] [--percent ID]...
// Rewrites BUNDLE/dsp.ttl and BUNDLE/manifest.ttl as JUCE's helper left them (Lv2TurtleFixup.h).
// Each file is written beside itself and renamed over it, so a failed run leaves the old one.

#include "Lv2TurtleFixup.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{
    bool readFile (const std::string& path, std::string& text)
    {
        // Binary mode keeps the bytes as they are, so fix() can compare the old and new text
        // exactly. An empty file reads as empty text and is no error.
        std::ifstream in (path, std::ios::binary);
        if (! in)
            return false;

        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        return true;
    }

    bool writeFile (const std::string& path, const std::string& text)
    {
        const auto temporary = path + ".tmp";
        {
            // The inner scope closes the stream before the rename. Flushing first brings write
            // errors, such as a full disk, to light while the old file is still in place.
            std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
            if (! (out << text) || ! out.flush())
                return false;
        }

        return std::rename (temporary.c_str(), path.c_str()) == 0;
    }

    int fail (const std::string& message)
    {
        std::cerr << "vexo-lv2-fixup: " << message << "\n";
        return 1;
    }

    int fix (const std::string& path, Lv2TurtleFixup::Result (*rewrite) (const std::string&, const Lv2TurtleFixup::Settings&),
             const Lv2TurtleFixup::Settings& settings)
    {
        std::string text;
        if (! readFile (path, text))
            return fail ("cannot read " + path);

        const auto result = rewrite (text, settings);
        if (! result.error.empty())
            return fail (path + ": " + result.error);

        // Unchanged text is not written, so a repeated run leaves the file and its time stamp
        // alone.
        if (result.text != text && ! writeFile (path, result.text))
            return fail ("cannot write " + path);

        return 0;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return fail ("usage: vexo-lv2-fixup BUNDLE [--email ADDRESS] [--percent ID]...");

    const std::string bundle = argv[1];
    Lv2TurtleFixup::Settings settings;

    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Every option takes a value, so this test comes before the name is looked at. A repeated
        // --email overrides the earlier one, while each --percent adds to the list.
        if (i + 1 == argc)
            return fail ("missing value for " + option);

        if (option == "--email")
            settings.email = argv[++i];
        else if (option == "--percent")
            settings.percentParameters.push_back (argv[++i]);
        else
            return fail ("unknown option " + option);
    }

    // Drops the unused settings to fit the signature fix() expects; without captures the lambda
    // converts to a plain function pointer.
    const auto manifest = [] (const std::string& text, const Lv2TurtleFixup::Settings&) { return Lv2TurtleFixup::fixManifest (text); };

    // A failure here leaves the manifest untouched. If only the manifest fails, dsp.ttl is already
    // rewritten, and running the tool again does no harm.
    if (const int rc = fix (bundle + "/dsp.ttl", &Lv2TurtleFixup::fixDsp, settings); rc != 0)
        return rc;

    return fix (bundle + "/manifest.ttl", manifest, settings);
}
