#pragma once

// The built LV2 bundle as a host finds it after an install: copied into a folder of its own and
// loaded into a lilv world alone (what Ardour, Carla, Qtractor and jalv use). No JUCE here.

#include <lilv/lilv.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

/** The bundle installed under the temporary folder and read by lilv; both go with the object. */
class InstalledLv2Bundle
{
public:
    /** folderName is made unique to this process. */
    explicit InstalledLv2Bundle (const std::string& folderName)
        : root (std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string (::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all (root);
        fs::create_directories (root);
        fs::copy (VEXO_LV2_BUNDLE_PATH, bundle(), fs::copy_options::recursive);

        LilvNode* path = lilv_new_file_uri (world, nullptr, (bundle().string() + "/").c_str());
        lilv_world_load_bundle (world, path);
        lilv_node_free (path);
    }

    ~InstalledLv2Bundle()
    {
        lilv_world_free (world);
        std::filesystem::remove_all (root);
    }

    InstalledLv2Bundle (const InstalledLv2Bundle&) = delete;
    InstalledLv2Bundle& operator= (const InstalledLv2Bundle&) = delete;

    /** The installed "Vexo1.lv2" folder. */
    std::filesystem::path bundle() const { return root / "Vexo1.lv2"; }

    /** The plug-in with this URI, or null when the bundle does not describe it. */
    const LilvPlugin* plugin (const std::string& uri) const
    {
        LilvNode* u = lilv_new_uri (world, uri.c_str());
        const auto* p = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), u);
        lilv_node_free (u);
        return p;
    }

    LilvWorld* const world = lilv_world_new();

private:
    std::filesystem::path root;
};

/** URI nodes made in one world, all freed with the list. */
class LilvUriNodes
{
public:
    explicit LilvUriNodes (LilvWorld* w) : world (w) {}

    ~LilvUriNodes()
    {
        for (auto* n : nodes)
            lilv_node_free (n);
    }

    LilvUriNodes (const LilvUriNodes&) = delete;
    LilvUriNodes& operator= (const LilvUriNodes&) = delete;

    const LilvNode* operator() (const std::string& uri)
    {
        nodes.push_back (lilv_new_uri (world, uri.c_str()));
        return nodes.back();
    }

private:
    LilvWorld* world;
    std::vector<LilvNode*> nodes;
};
