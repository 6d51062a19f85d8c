/*
 * Builds the texts of the bundle's Turtle files as strings, from the caller's settings, the
 * parameter table and the factory presets; writing them to disk is the caller's part. The helpers
 * in the unnamed namespace return fragments, such as a quoted literal or a port's statements,
 * which dsp() wraps in brackets and joins. manifest(), dsp() and presets() start from the same
 * prefixes and keep no state, so they can be called in any order. They must name the same URIs,
 * since a host follows links from the manifest into the other two files.
 */
#include "Lv2Turtle.h"

#include "engine/FactoryPresets.h"
#include "Lv2Ports.h"
#include "processor/ParameterInfo.h"

namespace
{
    // Shared by the three documents. A prefix used in a fragment below has to be declared here or
    // the Turtle does not parse; one that a document leaves unused does no harm.
    const char* prefixes = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                           "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                           "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                           "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                           "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                           "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

    juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    // Keeps one decimal, so 1 becomes "1.0" and 0.5 stays "0.5"; it suits values that are whole
    // tenths.
    juce::String number (float value)
    {
        // Turtle reads "1" as an integer and "1.0" as a decimal; lilv reads both as numbers.
        return juce::String (value, 1);
    }

    /** An audio port as the left or right channel of the main stereo input or output group, so
        hosts see stereo rather than two unrelated channels. */
    juce::String audioPort (uint32_t index, const char* direction, const char* symbol, const char* name,
                            const juce::String& group, const char* channel)
    {
        // The direction and the channel are completed by their prefixes: "left" becomes pg:left.
        // The group must be one of the two URIs that dsp() describes as stereo groups. The text
        // has no brackets yet; bracketed() adds them.
        return juce::String ("\t\ta lv2:") + direction + ", lv2:AudioPort ;\n"
               + "\t\tlv2:index " + juce::String (index) + " ;\n"
               + "\t\tlv2:symbol " + quoted (symbol) + " ;\n"
               + "\t\tlv2:name " + quoted (name) + " ;\n"
               + "\t\tpg:group <" + group + "> ;\n"
               + "\t\tlv2:designation pg:" + channel + " ;\n";
    }

    // The statements a parameter port and the bypass port have in common. It ends with ";" so that
    // the caller can go on with default, minimum and maximum.
    juce::String controlHead (uint32_t index, const juce::String& symbol, const juce::String& name)
    {
        return "\t\ta lv2:InputPort, lv2:ControlPort ;\n"
               "\t\tlv2:index "
               + juce::String (index) + " ;\n"
               + "\t\tlv2:symbol " + quoted (symbol) + " ;\n"
               + "\t\tlv2:name " + quoted (name) + " ;\n";
    }

    /** A parameter's port: the amount as a plain 0..1 shown in percent, a choice as an integer
        enumeration whose scale points name every index. */
    juce::String parameterPort (uint32_t index, const juce::String& id)
    {
        const auto range = VexoParameters::getRange (id);
        const auto choices = VexoParameters::getChoices (id);
        auto text = controlHead (index, id, VexoParameters::getName (id));

        // An empty choice list marks a continuous parameter; its limits come from the parameter's
        // range.
        if (choices.isEmpty())
        {
            // The conversion changes only what the host displays: the port still carries 0.5 where
            // the host shows 50 %.
            text << "\t\tlv2:default " << number (VexoParameters::getDefault (id)) << " ;\n"
                 << "\t\tlv2:minimum " << number (range.start) << " ;\n"
                 << "\t\tlv2:maximum " << number (range.end) << " ;\n"
                 << "\t\tunits:unit [\n"
                 << "\t\t\ta units:Unit ;\n"
                 << "\t\t\trdfs:label \"percent\" ;\n"
                 << "\t\t\tunits:symbol \"%\" ;\n"
                 << "\t\t\tunits:conversion [\n"
                 << "\t\t\t\tunits:to units:pc ;\n"
                 << "\t\t\t\tunits:factor 100\n"
                 << "\t\t\t]\n"
                 << "\t\t] ;\n";
            return text;
        }

        // The value of a choice is its index, so four choices give a minimum of 0 and a maximum of
        // 3. The default is cast to int to match lv2:integer.
        text << "\t\tlv2:portProperty lv2:integer, lv2:enumeration ;\n"
             << "\t\tlv2:default " << (int) VexoParameters::getDefault (id) << " ;\n"
             << "\t\tlv2:minimum 0 ;\n"
             << "\t\tlv2:maximum " << (choices.size() - 1) << " ;\n";

        // The order of the choice list is the meaning of the port's values: moving an entry
        // changes what a value saved by a host selects.
        for (int k = 0; k < choices.size(); ++k)
            text << "\t\tlv2:scalePoint [ rdfs:label " << quoted (choices[k]) << " ; rdf:value " << k << " ]"
                 << " ;\n";

        return text;
    }

    // The designation has the sense of "enabled", not of "bypassed": 1 runs the plug-in and 0
    // bypasses it. The default of 1 lets a new instance process at once.
    juce::String bypassPort()
    {
        // The host's bypass: hosts switch the plug-in off through it and it fades without a click.
        return controlHead (Lv2Ports::enabled, "enabled", "Enabled")
               + "\t\tlv2:designation lv2:enabled ;\n"
                 "\t\tlv2:portProperty lv2:toggled ;\n"
                 "\t\tlv2:default 1 ;\n"
                 "\t\tlv2:minimum 0 ;\n"
                 "\t\tlv2:maximum 1 ;\n";
    }

    /** A port's text ends with " ;\n" inside its brackets; the last statement loses the ";". */
    juce::String bracketed (juce::String body)
    {
        // The first trim removes the newline that would hide the ";" from the test, the second the
        // space before it: "lv2:maximum 1 ;\n" ends as "lv2:maximum 1".
        body = body.trimEnd();
        if (body.endsWithChar (';'))
            body = body.dropLastCharacters (1).trimEnd();
        return "[\n" + body + "\n\t]";
    }

    juce::String slug (const juce::String& name)
    {
        // "Sub Rise" becomes "sub-rise". Only spaces and upper case are changed, so a preset's
        // name may otherwise hold only characters that a URI allows.
        return name.toLowerCase().replaceCharacter (' ', '-');
    }
}

namespace Lv2Turtle
{
    juce::String presetUri (const Settings& settings, int index)
    {
        // Built from the name and not from the index: reordering the presets keeps their URIs,
        // while renaming one gives it a new URI that a host's saved reference no longer matches.
        // Two names with the same slug would share one URI.
        return settings.uri + "#preset-" + slug (FactoryPresets::getPreset (index).name);
    }

    juce::String manifest (const Settings& s)
    {
        juce::String text (prefixes);
        // The file names are relative URIs, which resolve against the manifest's own place, so the
        // bundle can be installed in any folder.
        text << "<" << s.uri << ">\n"
             << "\ta lv2:Plugin ;\n"
             << "\tlv2:binary <" << s.binary << "> ;\n"
             << "\trdfs:seeAlso <dsp.ttl>, <presets.ttl> .\n\n";

        // dsp() tests the same field before it links to "#ui", so the UI is either declared in
        // both files or in neither.
        if (s.uiBinary.isNotEmpty())
            text << "<" << s.uri << "#ui>\n"
                 << "\ta ui:X11UI ;\n"
                 << "\tui:binary <" << s.uiBinary << "> ;\n"
                 << "\trdfs:seeAlso <ui.ttl> .\n\n";

        // The manifest only announces the presets; their values are in presets.ttl under the same
        // subject, as both loops take it from presetUri().
        for (int i = 0; i < FactoryPresets::numPresets; ++i)
            text << "<" << presetUri (s, i) << ">\n"
                 << "\ta pset:Preset ;\n"
                 << "\tlv2:appliesTo <" << s.uri << "> ;\n"
                 << "\trdfs:seeAlso <presets.ttl> .\n\n";

        return text;
    }

    juce::String dsp (const Settings& s)
    {
        // "1.4.2" gives minor version 4 and micro version 2; the major number is not written. A
        // part that is absent reads as an empty string and counts as 0.
        const auto version = juce::StringArray::fromTokens (s.version, ".", {});

        juce::String text (prefixes);
        text << "<" << s.uri << ">\n"
             << "\ta lv2:Plugin, lv2:FilterPlugin ;\n"
             << "\tdoap:name " << quoted (s.name) << " ;\n"
             << "\tdoap:maintainer [\n"
             << "\t\tfoaf:name " << quoted (s.vendor) << " ;\n";
        // The optional line stands before the homepage, so the homepage is the last statement of
        // the maintainer's node with or without an address.
        if (s.email.isNotEmpty())
            text << "\t\tfoaf:mbox <mailto:" << s.email << "> ;\n";
        text << "\t\tfoaf:homepage <" << s.site << ">\n"
             << "\t] ;\n"
             << "\tlv2:minorVersion " << version[1].getIntValue() << " ;\n"
             << "\tlv2:microVersion " << version[2].getIntValue() << " ;\n"
             << "\tlv2:optionalFeature lv2:hardRTCapable, urid:map ;\n"
             << "\tlv2:extensionData state:interface ;\n";
        if (s.uiBinary.isNotEmpty())
            text << "\tui:ui <" << s.uri << "#ui> ;\n";

        // These two URIs tie three places together: the main input and output, the group named by
        // the audio ports, and the group descriptions at the end.
        const auto input = s.uri + "#in", output = s.uri + "#out";
        text << "\tpg:mainInput <" << input << "> ;\n"
             << "\tpg:mainOutput <" << output << "> ;\n";

        juce::StringArray ports;
        ports.add (bracketed (audioPort (Lv2Ports::inL, "InputPort", "in_l", "Input L", input, "left")));
        ports.add (bracketed (audioPort (Lv2Ports::inR, "InputPort", "in_r", "Input R", input, "right")));
        ports.add (bracketed (audioPort (Lv2Ports::outL, "OutputPort", "out_l", "Output L", output, "left")));
        ports.add (bracketed (audioPort (Lv2Ports::outR, "OutputPort", "out_r", "Output R", output, "right")));
        // Pairs ports with parameters by position: i = 0 is port 4 (amount) and i = 4 is port 8
        // (range). The identifiers' order must therefore match the enum in Lv2Ports, or a port
        // would be published under another parameter's name and limits.
        for (uint32_t i = 0; i < Lv2Ports::numParameters; ++i)
            ports.add (bracketed (parameterPort (Lv2Ports::firstParameter + i, VexoParameters::kStateParameterIds[i])));
        ports.add (bracketed (bypassPort()));

        // The commas make the bracketed nodes objects of a single lv2:port statement, and the full
        // stop ends the plug-in's description. The groups follow as subjects of their own;
        // pg:source says that the output group is derived from the input group.
        text << "\tlv2:port " << ports.joinIntoString (" , ") << " .\n\n"
             << "<" << input << ">\n"
             << "\ta pg:InputGroup, pg:StereoGroup ;\n"
             << "\tlv2:symbol \"in\" ;\n"
             << "\trdfs:label \"Input\" .\n\n"
             << "<" << output << ">\n"
             << "\ta pg:OutputGroup, pg:StereoGroup ;\n"
             << "\tlv2:symbol \"out\" ;\n"
             << "\trdfs:label \"Output\" ;\n"
             << "\tpg:source <" << input << "> .\n";
        return text;
    }

    juce::String presets (const Settings& s)
    {
        juce::String text (prefixes);

        for (int i = 0; i < FactoryPresets::numPresets; ++i)
        {
            const auto& p = FactoryPresets::getPreset (i);
            // Writes one port setting, with the integer as a decimal: 3 becomes "3.0". The host
            // finds the port by its symbol, so this must be the identifier that dsp() published
            // for it.
            const auto value = [] (const char* symbol, int v) { return juce::String ("[ lv2:symbol \"") + symbol + "\" ; pset:value " + juce::String (v) + ".0 ]"; };

            // What choosing the preset in the editor does: the preset and the mode, field and
            // range it brings; the amount stays where the user has it.
            const auto suggested = VexoParameters::getPresetSuggestions (i);
            // The loop index serves both as the source of the URI and as the value of the preset
            // port, so the order of the factory presets has to match that parameter's choices.
            text << "<" << presetUri (s, i) << ">\n"
                 << "\ta pset:Preset ;\n"
                 << "\tlv2:appliesTo <" << s.uri << "> ;\n"
                 << "\trdfs:label " << quoted (p.name) << " ;\n"
                 << "\trdfs:comment " << quoted (p.description) << " ;\n"
                 << "\tlv2:port " << value (VexoParameters::preset, i) << " ,\n"
                 << "\t\t" << value (VexoParameters::mode, suggested.mode) << " ,\n"
                 << "\t\t" << value (VexoParameters::field, suggested.field) << " ,\n"
                 << "\t\t" << value (VexoParameters::range, suggested.range) << " .\n\n";
        }

        return text;
    }
}
