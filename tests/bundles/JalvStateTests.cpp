// jalv, an LV2 host outside JUCE, opens the built bundle with a saved state, as a host reopening
// a project does, and shows what the plug-in reports: every restored value, those equal to the
// defaults included. tests/bundles/run_jalv_with_state.sh runs jalv; this writes the state and reads the
// plug-in's patch:Set messages from jalv's dump.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

namespace
{
    struct Restored
    {
        const char* id;
        double value;
    };

    // Mode and range stay at their defaults: a host that started from the defaults shows them
    // right by chance, so they must be reported all the same.
    const Restored restored[] = { { "amount", 0.42 }, { "mode", 0.0 }, { "preset", 6.0 }, { "field", 2.0 }, { "range", 0.0 } };

    /** The plug-in's state blob, in the string form the LV2 wrapper stores it. */
    juce::String stateString()
    {
        juce::XmlElement xml ("PARAMETERS");
        xml.setAttribute ("stateSchema", "2");
        for (const auto& r : restored)
        {
            auto* child = xml.createNewChildElement ("PARAM");
            child->setAttribute ("id", r.id);
            child->setAttribute ("value", r.value);
        }

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (xml, blob);
        return blob.toBase64Encoding();
    }

    /** A saved LV2 state as jalv reads it from a folder (lilv's state.ttl). */
    void writeState (const juce::File& folder)
    {
        const juce::String uri (VEXO_LV2_URI);
        folder.getChildFile ("state.ttl")
            .replaceWithText ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                              "\n"
                              "<>\n"
                              "\ta pset:Preset ;\n"
                              "\tlv2:appliesTo <"
                              + uri + "> ;\n"
                                      "\tstate:state [\n"
                                      "\t\t<"
                              + uri + ":StateString> \"" + stateString() + "\"\n"
                                                                           "\t] .\n");
    }

    /** The last value the plug-in reported for each parameter, from jalv's "Plugin => UI" dump. */
    std::map<std::string, double> reportedValues (const juce::String& dump)
    {
        const std::regex patchSet { "a patch:Set ;\\s*patch:property <" + std::string (VEXO_LV2_URI)
                                    + ":(\\w+)> ;\\s*patch:value \"([^\"]+)\"" };
        std::map<std::string, double> values;
        const auto text = dump.toStdString();

        for (std::sregex_iterator it (text.begin(), text.end(), patchSet), end; it != end; ++it)
            values[(*it)[1].str()] = std::atof ((*it)[2].str().c_str());

        return values;
    }
}

TEST (Jalv, ShowsEveryValueOfARestoredState)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    writeState (folder.getFile());

    const auto bundleFolder = juce::File (VEXO_LV2_BUNDLE).getParentDirectory().getFullPathName();
    ::setenv ("LV2_PATH", bundleFolder.toRawUTF8(), 1);

    juce::ChildProcess jalv;
    // The plug-in tells the host that its state changed right after it sent the values.
    ASSERT_TRUE (jalv.start (juce::StringArray { VEXO_JALV_SCRIPT, folder.getFile().getFullPathName(), VEXO_LV2_URI,
                                                 "state#StateChanged", "20" }));
    const auto dump = jalv.readAllProcessOutput();
    ::unsetenv ("LV2_PATH");

    ASSERT_NE (jalv.getExitCode(), 2u) << dump;
    ASSERT_TRUE (dump.contains ("Plugin => UI")) << "jalv reported nothing from the plug-in:\n"
                                                 << dump;

    const auto values = reportedValues (dump);
    for (const auto& r : restored)
    {
        ASSERT_EQ (values.count (r.id), 1u) << r.id << " never reported:\n"
                                            << dump;
        EXPECT_NEAR (values.at (r.id), r.value, 1e-6) << r.id;
    }
}
