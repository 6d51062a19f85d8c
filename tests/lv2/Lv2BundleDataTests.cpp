// The bundle's data as hosts read it: the built bundle installed into a folder of its own and
// loaded by lilv (what Ardour, Carla, Qtractor and jalv use): the plug-in, every port with its
// index, symbol, name, range, unit, properties, scale points and designation, the presets and
// the values they set. No JUCE here: only what a host sees.

#include "tests/lv2/InstalledLv2Bundle.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // The build supplies this URI. The tests derive the port group and UI URIs from it by
    // appending "#in", "#out" and "#ui", so those names follow it when it changes.
    const std::string uri = VEXO_LV2_URI;

    // Order matters in these four lists: an entry's position is the port value that must carry its
    // label, so "Soft" is mode 1 and "High" is range 3. The list length also gives the port's
    // expected maximum.
    const std::vector<std::string> modes { "Hard", "Soft" };
    const std::vector<std::string> presetNames { "Signature", "Clear", "Air", "Wide", "Tension", "Impulse", "Sub Rise", "Top End" };
    const std::vector<std::string> fields { "Full", "Mono", "Stereo" };
    const std::vector<std::string> ranges { "Full", "Low", "Mid", "High" };

    // What the bundle must publish for one port. A null choices pointer marks a port that is not
    // an enumeration, and the scale point test skips it.
    struct PortRow
    {
        uint32_t index;
        const char* symbol;
        const char* name;
        bool input, audio;
        const std::vector<std::string>* choices; // for the enumerations
    };

    // Adding a port takes a row here and a new total in the first test, which checks the count of
    // 10 on its own. The loops over this table only visit the ports it lists.
    const PortRow ports[] = {
        { 0, "in_l", "Input L", true, true, nullptr },
        { 1, "in_r", "Input R", true, true, nullptr },
        { 2, "out_l", "Output L", false, true, nullptr },
        { 3, "out_r", "Output R", false, true, nullptr },
        { 4, "amount", "Amount", true, false, nullptr },
        { 5, "mode", "Mode", true, false, &modes },
        { 6, "preset", "Preset", true, false, &presetNames },
        { 7, "field", "Field", true, false, &fields },
        { 8, "range", "Range", true, false, &ranges },
        { 9, "enabled", "Enabled", true, false, nullptr },
    };

    /** Each preset's suggested mode, field and range: what choosing it in the editor sets. */
    struct PresetRow
    {
        // Compared with the label lilv reads from the preset, so it is the key that joins a row to
        // its published preset.
        const char* name;
        // Positions in modes, fields and ranges, kept as floats because port values are floats.
        // "Top End" with 1, 2, 3 therefore means Soft, Stereo and High.
        float mode, field, range;
    };

    // A row's position is the value its preset must give the "preset" port, so the rows have to
    // stay in the order of presetNames. "Air" stands third and is expected to set preset to 2.
    const PresetRow presetRows[] = {
        { "Signature", 0, 0, 0 },
        { "Clear", 1, 0, 0 },
        { "Air", 1, 0, 3 },
        { "Wide", 0, 2, 0 },
        { "Tension", 0, 0, 2 },
        { "Impulse", 0, 0, 3 },
        { "Sub Rise", 0, 1, 1 },
        { "Top End", 1, 2, 3 },
    };

    /** The installed bundle, shared by the suite; nodes made in a test are freed after it. */
    class Lv2BundleData : public testing::Test
    {
    protected:
        // Runs once, before googletest constructs the first fixture. That order is needed because
        // each fixture builds its node list from the static world pointer. The one world serves
        // the whole suite, so data loaded by one test stays loaded for the next.
        static void SetUpTestSuite()
        {
            installed = std::make_unique<InstalledLv2Bundle> ("vexo-lv2-installed");
            world = installed->world;
        }

        // By now every fixture is destroyed and has freed its nodes, so the world can go after
        // them. Resetting the pointer also deletes the temporary folder.
        static void TearDownTestSuite()
        {
            installed.reset();
            world = nullptr;
        }

        const LilvPlugin* plugin() const { return installed->plugin (uri); }
        // Makes a new node on each call and leaves it with the fixture, so a test can write node
        // (...) inside a call without freeing it. Nodes that lilv itself returns to the caller are
        // not covered and are freed by hand in the tests.
        const LilvNode* node (const char* uriText) { return nodes (uriText); }

        static inline std::unique_ptr<InstalledLv2Bundle> installed;
        static inline LilvWorld* world = nullptr;
        // Takes the value world has when the fixture is constructed, once per test, and frees its
        // nodes when that test's fixture goes, while the world still exists.
        LilvUriNodes nodes { world };
    };

    // Turns a null node into an empty string, so a missing value shows up as a failed comparison
    // instead of a crash. It copies the text and does not free the node, which stays with its
    // owner.
    std::string text (const LilvNode* n) { return n != nullptr ? lilv_node_as_string (n) : std::string(); }

    /** A URID map for lilv's preset state. */
    struct UridMap
    {
        // The first slot is a placeholder because LV2 reserves URID 0 as "no URID". The first URI
        // mapped gets 1, the second gets 2.
        std::vector<std::string> uris { "" };
        // The handle is this object's own address, so a UridMap must stay where it was
        // constructed; a copy would still write into the original's list.
        LV2_URID_Map map { this, [] (LV2_URID_Map_Handle h, const char* u) -> LV2_URID {
                              auto& list = static_cast<UridMap*> (h)->uris;
                              // The search starts at 1 to skip the placeholder. A URI already in
                              // the list gets its old number back, as a URID map must always give
                              // the same number for the same URI.
                              for (size_t i = 1; i < list.size(); ++i)
                                  if (list[i] == u)
                                      return (LV2_URID) i;
                              list.emplace_back (u);
                              return (LV2_URID) (list.size() - 1);
                          } };
    };
}

TEST_F (Lv2BundleData, PublishesThePluginWithItsVendorAndFeatures)
{
    // Asserted rather than expected, since every later lilv call in the test takes this pointer.
    const auto* p = plugin();
    ASSERT_NE (p, nullptr) << "no plug-in " << uri << " in the installed bundle";

    LilvNode* name = lilv_plugin_get_name (p);
    EXPECT_EQ (text (name), "Vexo1");
    lilv_node_free (name);

    LilvNode* author = lilv_plugin_get_author_name (p);
    LilvNode* email = lilv_plugin_get_author_email (p);
    EXPECT_EQ (text (author), "KELMAR");
    // lilv gives the address as a mailto URI. The prefix and the macro are adjacent string
    // literals, so the macro has to expand to a literal for this to compile.
    EXPECT_EQ (text (email), "mailto:" VEXO_VENDOR_EMAIL);
    lilv_node_free (author);
    lilv_node_free (email);

    EXPECT_EQ (lilv_plugin_get_num_ports (p), 10u);
    EXPECT_FALSE (lilv_plugin_has_latency (p));
    // The data must announce the state interface as extension data, which is how a host can learn
    // of it without loading the binary.
    EXPECT_TRUE (lilv_plugin_has_extension_data (p, node (LV2_STATE__interface)));

    // A host needs nothing it might lack: no feature is required.
    LilvNodes* required = lilv_plugin_get_required_features (p);
    EXPECT_EQ (lilv_nodes_size (required), 0u);
    lilv_nodes_free (required);

    LilvNodes* optional = lilv_plugin_get_optional_features (p);
    // Listed as optional, the feature states that the plug-in can run in a hard real-time context
    // without refusing hosts that do not offer it.
    EXPECT_TRUE (lilv_nodes_contains (optional, node (LV2_CORE__hardRTCapable)));
    lilv_nodes_free (optional);
}

TEST_F (Lv2BundleData, EveryPortHasItsIndexSymbolNameAndKind)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    for (const auto& row : ports)
    {
        SCOPED_TRACE (row.symbol);
        const auto* port = lilv_plugin_get_port_by_index (p, row.index);
        ASSERT_NE (port, nullptr);
        // The symbol node belongs to the port and must not be freed, while the name below is a new
        // node that the caller has to free.
        EXPECT_EQ (text (lilv_port_get_symbol (p, port)), row.symbol);
        LilvNode* name = lilv_port_get_name (p, port);
        EXPECT_EQ (text (name), row.name);
        lilv_node_free (name);

        EXPECT_TRUE (lilv_port_is_a (p, port, node (row.input ? LV2_CORE__InputPort : LV2_CORE__OutputPort)));
        // The opposite direction is ruled out as well, because a port described as both input and
        // output would pass the check above.
        EXPECT_FALSE (lilv_port_is_a (p, port, node (row.input ? LV2_CORE__OutputPort : LV2_CORE__InputPort)));
        EXPECT_TRUE (lilv_port_is_a (p, port, node (row.audio ? LV2_CORE__AudioPort : LV2_CORE__ControlPort)));
    }
}

TEST_F (Lv2BundleData, ChoicesAreIntegerEnumerationsWithALabelForEveryIndex)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    for (const auto& row : ports)
    {
        // Of the ten ports, this leaves mode, preset, field and range.
        if (row.choices == nullptr)
            continue;

        SCOPED_TRACE (row.symbol);
        const auto* port = lilv_plugin_get_port_by_index (p, row.index);
        EXPECT_TRUE (lilv_port_has_property (p, port, node (LV2_CORE__integer)));
        EXPECT_TRUE (lilv_port_has_property (p, port, node (LV2_CORE__enumeration)));

        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range (p, port, &def, &min, &max);
        EXPECT_EQ (lilv_node_as_float (def), 0.0f);
        EXPECT_EQ (lilv_node_as_float (min), 0.0f);
        // The values count from zero, so the maximum is one less than the number of labels: eight
        // presets give 7, two modes give 1.
        EXPECT_EQ (lilv_node_as_float (max), (float) row.choices->size() - 1.0f);
        lilv_node_free (def);
        lilv_node_free (min);
        lilv_node_free (max);

        // Keyed by value, so the order in which lilv lists the scale points has no effect on the
        // comparison.
        std::map<float, std::string> published;
        LilvScalePoints* points = lilv_port_get_scale_points (p, port);
        LILV_FOREACH (scale_points, i, points)
        {
            const auto* point = lilv_scale_points_get (points, i);
            const auto value = lilv_node_as_float (lilv_scale_point_get_value (point));
            // Checked before the assignment below, which would overwrite an earlier label with the
            // same value and hide the duplicate.
            EXPECT_EQ (published.count (value), 0u) << "two scale points at " << value;
            published[value] = text (lilv_scale_point_get_label (point));
        }
        lilv_scale_points_free (points);

        // For mode this becomes 0 to "Hard" and 1 to "Soft". Comparing whole maps catches a
        // missing point, an extra one and a wrong label alike.
        std::map<float, std::string> expected;
        for (size_t k = 0; k < row.choices->size(); ++k)
            expected[(float) k] = (*row.choices)[k];
        EXPECT_EQ (published, expected);
    }
}

TEST_F (Lv2BundleData, AmountIsAPlainFractionShownInPercent)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    LilvNode* symbolNode = lilv_new_string (world, "amount");
    const auto* port = lilv_plugin_get_port_by_symbol (p, symbolNode);
    // The node is only the search key. The port found belongs to the plug-in, so it stays valid
    // after the key is freed.
    lilv_node_free (symbolNode);
    ASSERT_NE (port, nullptr);

    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range (p, port, &def, &min, &max);
    EXPECT_EQ (lilv_node_as_float (def), 0.0f);
    EXPECT_EQ (lilv_node_as_float (min), 0.0f);
    EXPECT_EQ (lilv_node_as_float (max), 1.0f);
    lilv_node_free (def);
    lilv_node_free (min);
    lilv_node_free (max);
    // With either property a host could limit the control to whole steps, leaving only 0 and 1 of
    // this range.
    EXPECT_FALSE (lilv_port_has_property (p, port, node (LV2_CORE__integer)));
    EXPECT_FALSE (lilv_port_has_property (p, port, node (LV2_CORE__enumeration)));

    // Its unit: "%", one plain unit being 100 percent.
    LilvNodes* units = lilv_port_get_value (p, port, node (LV2_UNITS__unit));
    // Exactly one unit is required, because the queries below use the first node of the list as
    // their subject.
    ASSERT_EQ (lilv_nodes_size (units), 1u);
    const auto* unit = lilv_nodes_get_first (units);
    LilvNode* symbol = lilv_world_get (world, unit, node (LV2_UNITS__symbol), nullptr);
    EXPECT_EQ (text (symbol), "%");
    // The conversion is a node of its own, asked for its target and factor in turn. With a factor
    // of 100, an amount of 0.25 reads as 25 percent.
    LilvNode* conversion = lilv_world_get (world, unit, node (LV2_UNITS__conversion), nullptr);
    ASSERT_NE (conversion, nullptr);
    LilvNode* to = lilv_world_get (world, conversion, node (LV2_UNITS_PREFIX "to"), nullptr);
    LilvNode* factor = lilv_world_get (world, conversion, node (LV2_UNITS_PREFIX "factor"), nullptr);
    EXPECT_EQ (text (to), LV2_UNITS__pc);
    EXPECT_EQ (lilv_node_as_float (factor), 100.0f);
    for (auto* n : { symbol, conversion, to, factor })
        lilv_node_free (n);
    // Freed last because unit is borrowed from this list.
    lilv_nodes_free (units);
}

TEST_F (Lv2BundleData, BypassIsTheEnabledDesignationAsAToggleThatStartsOn)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    // Found by its role and not by its index, the way a host looks for a bypass control; the index
    // is then tied to the last row of the port table.
    const auto* port = lilv_plugin_get_port_by_designation (p, node (LV2_CORE__InputPort), node (LV2_CORE__enabled));
    ASSERT_NE (port, nullptr) << "no input port designated lv2:enabled";
    EXPECT_EQ (lilv_port_get_index (p, port), 9u);
    EXPECT_TRUE (lilv_port_is_a (p, port, node (LV2_CORE__ControlPort)));
    EXPECT_TRUE (lilv_port_has_property (p, port, node (LV2_CORE__toggled)));

    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range (p, port, &def, &min, &max);
    // The designation has the opposite sense of a bypass switch: 1 means processing and 0 means
    // bypassed, so a default of 1 starts with the effect on.
    EXPECT_EQ (lilv_node_as_float (def), 1.0f);
    EXPECT_EQ (lilv_node_as_float (min), 0.0f);
    EXPECT_EQ (lilv_node_as_float (max), 1.0f);
    lilv_node_free (def);
    lilv_node_free (min);
    lilv_node_free (max);

    // The only designated control port.
    for (uint32_t i = 4; i < 9; ++i)
    {
        // The loop covers the control ports 4 to 8. Port 9 is checked above, and the audio ports
        // do carry designations, which the next test reads.
        LilvNodes* d = lilv_port_get_value (p, lilv_plugin_get_port_by_index (p, i), node (LV2_CORE__designation));
        EXPECT_EQ (lilv_nodes_size (d), 0u) << "port " << i;
        lilv_nodes_free (d);
    }
}

TEST_F (Lv2BundleData, AudioPortsAreTheLeftAndRightOfTheMainStereoGroups)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    struct Row
    {
        uint32_t index;
        const char* group;
        const char* channel;
    };
    // The group is held as a suffix and completed with the plug-in's URI below, so row 0 expects
    // the left channel of uri + "#in".
    const Row rows[] = { { 0, "#in", LV2_PORT_GROUPS__left }, { 1, "#in", LV2_PORT_GROUPS__right }, { 2, "#out", LV2_PORT_GROUPS__left }, { 3, "#out", LV2_PORT_GROUPS__right } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.index);
        const auto* port = lilv_plugin_get_port_by_index (p, row.index);
        LilvNodes* group = lilv_port_get_value (p, port, node (LV2_PORT_GROUPS__group));
        LilvNodes* designation = lilv_port_get_value (p, port, node (LV2_CORE__designation));
        EXPECT_EQ (text (lilv_nodes_get_first (group)), uri + row.group);
        EXPECT_EQ (text (lilv_nodes_get_first (designation)), row.channel);
        lilv_nodes_free (group);
        lilv_nodes_free (designation);
    }

    for (const auto& [group, kind] : { std::pair { "#in", LV2_PORT_GROUPS__InputGroup }, std::pair { "#out", LV2_PORT_GROUPS__OutputGroup } })
    {
        // Asks the world whether the triple exists. Each group needs two types, its direction here
        // and the stereo layout below, since neither implies the other.
        EXPECT_TRUE (lilv_world_ask (world, node ((uri + group).c_str()), node (LILV_NS_RDF "type"), node (kind))) << group;
        EXPECT_TRUE (lilv_world_ask (world, node ((uri + group).c_str()), node (LILV_NS_RDF "type"), node (LV2_PORT_GROUPS__StereoGroup))) << group;
    }
}

TEST_F (Lv2BundleData, TheEightFactoryPresetsSetPresetModeFieldAndRangeButNotTheAmount)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    UridMap map;
    std::map<std::string, std::map<std::string, float>> found;

    LilvNodes* presets = lilv_plugin_get_related (p, node (LV2_PRESETS__Preset));
    LILV_FOREACH (nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get (presets, i);
        // Loads the data the preset refers to. Without this the world may know no more than the
        // preset's entry in the manifest, and the state made next would lack its port values.
        lilv_world_load_resource (world, preset);
        LilvState* state = lilv_state_new_from_world (world, &map.map, preset);
        ASSERT_NE (state, nullptr) << text (preset);

        std::map<std::string, float> values;
        // lilv takes a C function pointer, so the lambda captures nothing and reaches the map
        // through the user data pointer.
        lilv_state_emit_port_values (
            state, [] (const char* symbol, void* data, const void* value, uint32_t size, uint32_t) {
                // The value arrives as raw bytes with a size. One that is not the size of a float
                // is not read, so its symbol is absent and the comparison below fails.
                if (size == sizeof (float))
                    (*static_cast<std::map<std::string, float>*> (data))[symbol] = *static_cast<const float*> (value);
            },
            &values);
        // Two presets with the same label share one entry and bring the count below eight. An
        // unlabelled preset lands under the empty string, which leaves one expected name unfound.
        found[lilv_state_get_label (state) != nullptr ? lilv_state_get_label (state) : ""] = values;
        lilv_state_free (state);
    }
    lilv_nodes_free (presets);

    ASSERT_EQ (found.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        const auto& row = presetRows[i];
        SCOPED_TRACE (row.name);
        ASSERT_EQ (found.count (row.name), 1u) << "no preset labelled " << row.name;
        // The maps must match exactly, so a preset that also set "amount" would fail here. For
        // "Air" the expected values are preset 2, mode 1, field 0 and range 3.
        const std::map<std::string, float> expected { { "preset", (float) i }, { "mode", row.mode }, { "field", row.field }, { "range", row.range } };
        EXPECT_EQ (found.at (row.name), expected);
    }
}

TEST_F (Lv2BundleData, TheEditorIsItsX11Ui)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    LilvUIs* uis = lilv_plugin_get_uis (p);
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    const auto* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
    EXPECT_EQ (text (lilv_ui_get_uri (ui)), uri + "#ui");
    EXPECT_TRUE (lilv_ui_is_a (ui, node (LV2_UI__X11UI)));
    const auto binary = text (lilv_ui_get_binary_uri (ui));
    // Compares only the file name. If the URI held no slash, rfind would give npos, adding 1 wraps
    // to 0 and the whole text is compared.
    EXPECT_EQ (binary.substr (binary.rfind ('/') + 1), "Vexo1_ui.so");
    lilv_uis_free (uis);
}

// A host reads what the manifest names when it needs it: the plug-in's binary and data, the UI's
// binary and its ui.ttl (loaded when the host shows the UI). Every one is in the installed bundle.
TEST_F (Lv2BundleData, EveryFileTheManifestNamesIsInTheInstalledBundle)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);

    // These nodes are borrowed from the plug-in, and the UI binaries added below are borrowed from
    // uis. The list therefore frees nothing, and uis must live until the last loop has finished.
    std::vector<const LilvNode*> named { lilv_plugin_get_library_uri (p) };
    const auto* data = lilv_plugin_get_data_uris (p);
    LILV_FOREACH (nodes, i, data)
    {
        named.push_back (lilv_nodes_get (data, i));
    }

    LilvUIs* uis = lilv_plugin_get_uis (p);
    ASSERT_GE (lilv_uis_size (uis), 1u) << "the plug-in has no UI";
    LILV_FOREACH (uis, i, uis)
    {
        const auto* ui = lilv_uis_get (uis, i);
        named.push_back (lilv_ui_get_binary_uri (ui));
        // What a host does before it shows the UI: load the UI's own data.
        EXPECT_EQ (lilv_world_load_resource (world, lilv_ui_get_uri (ui)), 1) << "the UI's data does not load";
    }

    for (const auto* n : named)
    {
        ASSERT_TRUE (lilv_node_is_uri (n));
        char* path = lilv_file_uri_parse (lilv_node_as_uri (n), nullptr);
        ASSERT_NE (path, nullptr) << lilv_node_as_uri (n);
        // The parent must equal the installed folder itself, so a file in a subfolder fails, and
        // so does a path that leads back to the folder the bundle was copied from.
        EXPECT_TRUE (fs::path (path).parent_path() == installed->bundle() && fs::is_regular_file (path))
            << lilv_node_as_uri (n) << " is not in the installed bundle";
        // lilv allocated this path, so it has to go back through lilv_free.
        lilv_free (path);
    }
    lilv_uis_free (uis);
}
