// The UI's data as hosts read it: the built bundle installed into a folder of its own and loaded
// by lilv alone (what Ardour, Carla and jalv use to pick and load a UI). The editor is the
// plug-in's one X11 UI in its own binary; it needs only the host's window and idle calls (never
// the plug-in instance), and it is told about exactly the plug-in's parameter ports.

#include "tests/lv2/InstalledLv2Bundle.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/data-access/data-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
    namespace fs = std::filesystem;

    const std::string pluginUri = VEXO_LV2_URI;
    // Must equal the UI's URI in the bundle's data. The tests look the UI up by this text, and a
    // mismatch would make the lookups come back empty.
    const std::string uiUri = pluginUri + "#ui";

    /** The installed bundle, shared by the suite; nodes made in a test are freed after it. */
    class Lv2UiData : public testing::Test
    {
    protected:
        // Runs once before the suite's first test. The world is shared, so data that one test
        // loads into it is still there for the next.
        static void SetUpTestSuite()
        {
            installed = std::make_unique<InstalledLv2Bundle> ("vexo-lv2-ui-installed");
            world = installed->world;
        }

        static void TearDownTestSuite()
        {
            // The world pointer is borrowed from the bundle object, so it is cleared as soon as
            // that object is gone. The per-test nodes have been freed by then, as they must be
            // before their world.
            installed.reset();
            world = nullptr;
        }

        // The node stays owned by the fixture's cache, so callers must not free it.
        const LilvNode* node (const std::string& u) { return nodes (u); }

        /** The URIs (or literals) of subject's predicate, as text. */
        std::set<std::string> objects (const LilvNode* subject, const std::string& predicate)
        {
            std::set<std::string> found;
            // The null object is a wildcard: this finds whatever the subject has for the
            // predicate. No match gives an empty set. The result is a set because the order of
            // statements in the data carries no meaning.
            LilvNodes* values = lilv_world_find_nodes (world, subject, node (predicate), nullptr);
            LILV_FOREACH (nodes, i, values)
            {
                found.insert (lilv_node_as_string (lilv_nodes_get (values, i)));
            }
            // The collection belongs to the caller. Its texts were copied into strings above, so
            // they outlive it.
            lilv_nodes_free (values);
            return found;
        }

        const LilvPlugin* plugin() const { return installed->plugin (pluginUri); }

        static inline std::unique_ptr<InstalledLv2Bundle> installed;
        static inline LilvWorld* world = nullptr;
        // Built anew with each test object, after SetUpTestSuite() has set the world it is given.
        LilvUriNodes nodes { world };
    };
}

TEST_F (Lv2UiData, TheEditorIsThePluginsOneX11UiInItsOwnBinary)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    LilvUIs* uis = lilv_plugin_get_uis (p);
    // Asserted, not expected, because the next line takes the first UI without checking that there
    // is one.
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    const LilvUI* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
    EXPECT_EQ (lilv_node_as_uri (lilv_ui_get_uri (ui)), uiUri);
    EXPECT_TRUE (lilv_ui_is_a (ui, node (LV2_UI__X11UI)));

    // Turns the file URI into a plain path in newly allocated memory, which lilv_free() must
    // release.
    char* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
    EXPECT_EQ (fs::path (binary), installed->bundle() / "Vexo1_ui.so");
    EXPECT_TRUE (fs::exists (binary));
    lilv_free (binary);

    char* dsp = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_library_uri (p)), nullptr);
    EXPECT_NE (std::string (dsp), (installed->bundle() / "Vexo1_ui.so").string()) << "the DSP is a binary of its own";
    lilv_free (dsp);
    // The ui pointer above points into this collection, so it is freed last.
    lilv_uis_free (uis);
}

TEST_F (Lv2UiData, NeedsOnlyTheHostsWindowAndIdleCallsAndDeclaresWhatItUses)
{
    const auto* ui = node (uiUri);
    // Discovery may read little more than the manifest. This loads the files the manifest links to
    // for the UI, without which the lookups below could miss statements made there.
    lilv_world_load_resource (world, ui);

    // Compared as a whole set: one more required feature would shut out hosts that lack it. The
    // optional features below are checked one by one, so further ones are allowed.
    EXPECT_EQ (objects (ui, LV2_CORE__requiredFeature), (std::set<std::string> { LV2_UI__parent, LV2_UI__idleInterface }));
    const auto optional = objects (ui, LV2_CORE__optionalFeature);
    for (auto* feature : { LV2_UI__resize, LV2_UI__noUserResize, LV2_UI__touch, LV2_URID__map, LV2_OPTIONS__options })
        EXPECT_EQ (optional.count (feature), 1u) << feature;
    // Adding both counts rules the two features out as required and as optional alike.
    for (auto* feature : { LV2_INSTANCE_ACCESS_URI, LV2_DATA_ACCESS_URI })
        EXPECT_EQ (optional.count (feature) + objects (ui, LV2_CORE__requiredFeature).count (feature), 0u)
            << feature << ": the UI talks to the plug-in through its ports alone";

    EXPECT_EQ (objects (ui, LV2_CORE__extensionData), (std::set<std::string> { LV2_UI__idleInterface, LV2_OPTIONS__interface }));
    EXPECT_EQ (objects (ui, LV2_OPTIONS__supportedOption), (std::set<std::string> { LV2_UI__scaleFactor }));
}

TEST_F (Lv2UiData, IsNotifiedOfExactlyThePluginsParameterPortsAsFloats)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    const auto* ui = node (uiUri);
    lilv_world_load_resource (world, ui);

    // The plug-in's control inputs, less the host's bypass.
    std::set<std::string> parameterPorts;
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports (p); ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (p, i);
        // A port without a designation gives null, which counts as not the bypass. The node is the
        // caller's to free.
        LilvNode* designation = lilv_port_get (p, port, node (LV2_CORE__designation));
        const bool bypass = designation != nullptr && lilv_node_equals (designation, node (LV2_CORE__enabled));
        lilv_node_free (designation);
        if (lilv_port_is_a (p, port, node (LV2_CORE__ControlPort)) && lilv_port_is_a (p, port, node (LV2_CORE__InputPort)) && ! bypass)
            parameterPorts.insert (lilv_node_as_string (lilv_port_get_symbol (p, port)));
    }
    // Pins the expected symbols first, so that the final comparison cannot succeed with two empty
    // or equally wrong sets.
    EXPECT_EQ (parameterPorts, (std::set<std::string> { "amount", "mode", "preset", "field", "range" }));

    std::set<std::string> notified;
    LilvNodes* notifications = lilv_world_find_nodes (world, ui, node (LV2_UI__portNotification), nullptr);
    LILV_FOREACH (nodes, i, notifications)
    {
        // Each notification is a node of its own that names a plug-in, a protocol and a port
        // symbol.
        const auto* n = lilv_nodes_get (notifications, i);
        EXPECT_EQ (objects (n, LV2_UI__plugin), (std::set<std::string> { pluginUri }));
        EXPECT_EQ (objects (n, LV2_UI__protocol), (std::set<std::string> { LV2_UI__floatProtocol }));
        for (const auto& symbol : objects (n, LV2_CORE__symbol))
            notified.insert (symbol);
    }
    lilv_nodes_free (notifications);
    // Equal sets catch both a parameter the UI is never told about and a notification for a port
    // that is no parameter.
    EXPECT_EQ (notified, parameterPorts);
}
