#pragma once

// JUCE 7.0.5 writes the LV2 bundle's Turtle after linking (juce_lv2_helper). A few of its
// statements mislead hosts; this rewrites them in place, as a build step right after JUCE's:
//
// - Choices: the scale points carry normalised values (k / (N - 1)) next to a plain range
//   0..N-1, so hosts that read them put "Soft" at 1 of 7 and "Clear" at 0.14. Each scale point
//   gets the plain value of its position (minimum + k), and the parameter the lv2:integer port
//   property beside lv2:enumeration, so hosts offer a menu of whole indices.
// - The amount: its unit, "%", with the factor that turns its plain value (0..1) into percent.
// - The maintainer: an empty foaf:mbox is the document's own address (dsp.ttl); it becomes a
//   mailto: of the vendor's address, or goes when there is none.
// - Presets: the manifest lists one preset per host program, named by the program's name. The
//   single program has no name, so that nameless preset goes.
//
// Plain C++ without JUCE, so it builds before the plug-in and is tested on its own. Every
// rewrite is idempotent, and a document that does not have the expected shape is an error, so
// a JUCE update that changes the format stops the build instead of shipping half-fixed data.

#include <string>
#include <vector>

namespace Lv2TurtleFixup
{
    struct Settings
    {
        /** The vendor's e-mail address without "mailto:"; empty removes foaf:mbox. */
        std::string email;

        /** Parameter identifiers (the part after "plug:") whose plain value 0..1 is shown as percent. */
        std::vector<std::string> percentParameters;
    };

    struct Result
    {
        std::string text;
        std::string error; // empty on success
    };

    /** Rewrites dsp.ttl: scale points, integer choices, percent units, the maintainer's e-mail. */
    Result fixDsp (const std::string& text, const Settings& settings);

    /** Rewrites manifest.ttl: drops every preset whose label is empty. */
    Result fixManifest (const std::string& text);
}
