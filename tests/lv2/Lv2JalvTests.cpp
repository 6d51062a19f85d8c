// jalv, the reference LV2 host, on a state saved the way hosts save one: lilv (the library jalv,
// Ardour and Carla save plug-in state with) takes the port values and the plug-in's blob from a
// running instance into a state folder; jalv's console front end, loading that folder, shows the
// five restored values at once and again when asked, with no display.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    const std::string uri = VEXO_LV2_URI;

    // A URID table for lilv and the plug-in together: the index in uris is the URID. Slot 0 is
    // taken from the start and map() searches from 1, so no URI gets 0, which LV2 reserves for
    // "none". Both features hold this object's address, so a copy would still call back into the
    // original.
    struct Urids
    {
        std::vector<std::string> uris { "" };

        LV2_URID map (const char* u)
        {
            for (size_t i = 1; i < uris.size(); ++i)
                if (uris[i] == u)
                    return (LV2_URID) i;
            uris.emplace_back (u);
            return (LV2_URID) (uris.size() - 1);
        }

        LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* u) { return static_cast<Urids*> (h)->map (u); } };
        LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) -> const char* {
                                         auto& list = static_cast<Urids*> (h)->uris;
                                         return id < list.size() ? list[id].c_str() : nullptr;
                                     } };
    };

    struct Session
    {
        std::map<std::string, float> values; // by symbol
        // Filled in by saveState(), since a URID means something only together with the table that
        // gave it.
        LV2_URID floatType = 0;
    };

    // lilv calls this for a port's value while it builds the state. The returned pointer leads
    // into the session's map, which must therefore outlive that call; a symbol the map lacks gives
    // null, and size and type stay unwritten.
    const void* portValue (const char* symbol, void* data, uint32_t* size, uint32_t* type)
    {
        auto* session = static_cast<Session*> (data);
        const auto it = session->values.find (symbol);
        if (it == session->values.end())
            return nullptr;
        *size = sizeof (float);
        *type = session->floatType;
        return &it->second;
    }

    /** Saves a state of the plug-in, set to these values, into the folder, as a host does. */
    bool saveState (const fs::path& folder, Session& session)
    {
        // Just the one bundle is loaded into this world, so plug-ins installed on the machine play
        // no part.
        LilvWorld* world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri (world, nullptr, VEXO_LV2_BUNDLE_PATH);
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);

        LilvNode* u = lilv_new_uri (world, uri.c_str());
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), u);
        lilv_node_free (u);
        bool saved = false;

        if (plugin != nullptr)
        {
            Urids urids;
            // Mapped in the same table that lilv gets below, because lilv turns this number back
            // into a URI when it writes the file.
            session.floatType = urids.map (LV2_ATOM__Float);
            LV2_Feature map { LV2_URID__map, &urids.mapFeature }, unmap { LV2_URID__unmap, &urids.unmapFeature };
            const LV2_Feature* features[] = { &map, &unmap, nullptr };

            if (LilvInstance* instance = lilv_plugin_instantiate (plugin, 48000.0, features))
            {
                std::array<float, 256> inL {}, inR {}, outL {}, outR {};
                std::array<float, 10> controls {};
                // In port order: 0 and 1 are the inputs, 2 and 3 the outputs.
                float* audio[] = { inL.data(), inR.data(), outL.data(), outR.data() };
                for (uint32_t i = 0; i < 4; ++i)
                    lilv_instance_connect_port (instance, i, audio[i]);
                for (uint32_t i = 4; i < 10; ++i)
                {
                    const auto* port = lilv_plugin_get_port_by_index (plugin, i);
                    // Values are matched by symbol, not by position. A symbol the session lacks is
                    // added to it with 0 by operator[], and the test would then look for that one
                    // in jalv's output too.
                    controls[i] = session.values[lilv_node_as_string (lilv_port_get_symbol (plugin, port))];
                    lilv_instance_connect_port (instance, i, &controls[i]);
                }

                lilv_instance_activate (instance);
                // One block of silence, so the plug-in has run with these port values before its
                // state is taken.
                lilv_instance_run (instance, 256);

                // Two sources meet in this state: the port values, asked for through portValue,
                // and the properties the plug-in stores through its own state interface, which
                // gets the same features as the instance.
                LilvState* state = lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                                                 portValue, &session, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
                // lilv_state_save() returns 0 on success. No state, or a failed write, leaves
                // saved false.
                saved = state != nullptr
                        && lilv_state_save (world, &urids.mapFeature, &urids.unmapFeature, state, nullptr, folder.c_str(), "state.ttl") == 0;
                lilv_state_free (state);
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }
        }

        // Freed last, because the plug-in description used above belongs to the world.
        lilv_world_free (world);
        return saved;
    }

    std::string runJalv (const fs::path& state, const std::string& commands)
    {
        // LV2_PATH names the directory that holds bundles, not a bundle. For a path such as
        // /a/b.lv2/ the first parent_path() drops just the trailing slash and the second gives /a.
        const auto bundles = fs::path (VEXO_LV2_BUNDLE_PATH).parent_path().parent_path();
        // The commands stay outside the quotes, so the shell passes several words as several
        // arguments.
        const std::string command = "LV2_PATH='" + bundles.string() + "' '" VEXO_JALV_SCRIPT "' '" + state.string() + "' '" + uri + "' " + commands;
        std::string output;
        // Reads what the command writes to standard output. If the pipe cannot be opened the
        // result is empty, and the test then fails on the number of values shown.
        if (FILE* pipe = ::popen (command.c_str(), "r"))
        {
            std::array<char, 4096> chunk {};
            while (size_t n = std::fread (chunk.data(), 1, chunk.size(), pipe))
                output.append (chunk.data(), n);
            ::pclose (pipe);
        }
        return output;
    }

    /** Every "symbol = value" line jalv printed, in order. */
    std::vector<std::pair<std::string, float>> shownValues (const std::string& output)
    {
        std::vector<std::pair<std::string, float>> shown;
        // Matches the six control symbols, so other output is passed over. "amount = 0.37" gives
        // the pair amount and 0.37.
        const std::regex line { "(amount|mode|preset|field|range|enabled) = (-?[0-9.]+)" };
        for (std::sregex_iterator it (output.begin(), output.end(), line), end; it != end; ++it)
            shown.emplace_back ((*it)[1].str(), std::stof ((*it)[2].str()));
        return shown;
    }
}

TEST (Jalv, ConsoleShowsTheRestoredValuesAtOnceAndWhenAsked)
{
    // The process id keeps test runs at the same time apart; the folder is cleared first in case
    // an earlier process had the same id.
    const auto folder = fs::temp_directory_path() / ("vexo-jalv-state-" + std::to_string (::getpid()));
    fs::remove_all (folder);

    Session session;
    session.values = { { "amount", 0.37f }, { "mode", 1.0f }, { "preset", 3.0f }, { "field", 2.0f }, { "range", 3.0f }, { "enabled", 1.0f } };
    ASSERT_TRUE (saveState (folder, session));

    // The plug-in's own blob went into the state beside the port values.
    std::ifstream saved (folder / "state.ttl");
    // The extra parentheses keep this from being read as a function declaration.
    const std::string savedText ((std::istreambuf_iterator<char> (saved)), std::istreambuf_iterator<char>());
    EXPECT_NE (savedText.find (uri + "#state"), std::string::npos) << savedText;

    const auto output = runJalv (folder, "controls");
    // jalv is done with the folder by now: runJalv() reads to the end of its output and pclose()
    // waits for it to exit.
    fs::remove_all (folder);
    ASSERT_EQ (output.find ("missing:"), std::string::npos) << output;

    const auto shown = shownValues (output);
    // Six controls shown twice make 12. The loop below also needs this, as it reads six entries
    // from the front and six from the back.
    ASSERT_GE (shown.size(), 12u) << "jalv did not show the controls at start and when asked:\n"
                                  << output;

    // At start (the first six lines) and after "controls" (the last six): the restored values.
    for (const auto* part : { &shown.front(), &shown[shown.size() - 6] })
    {
        std::map<std::string, float> values;
        for (int i = 0; i < 6; ++i)
            values[part[i].first] = part[i].second;
        for (const auto& [symbol, value] : session.values)
        {
            // Checked first, because values[symbol] would add a missing symbol as 0, which could
            // pass for a real value.
            ASSERT_EQ (values.count (symbol), 1u) << symbol << "\n"
                                                  << output;
            // The value went through decimal text on its way here, hence a tolerance instead of
            // equality.
            EXPECT_NEAR (values[symbol], value, 1e-6) << symbol << "\n"
                                                      << output;
        }
    }
}
