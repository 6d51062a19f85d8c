#pragma once

// The VST3 and LV2 bundles of this build, loaded through JUCE's plug-in hosting as a host would.
// The test target defines VEXO_VST3_BUNDLE, VEXO_LV2_BUNDLE and VEXO_LV2_URI.

#include "tools/host/PluginHost.h"

#include <gtest/gtest.h>

enum class Format
{
    vst3,
    lv2
};

inline const char* nameOf (Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

inline void PrintTo (Format f, std::ostream* os) { *os << nameOf (f); }

inline std::unique_ptr<juce::AudioPluginInstance> loadBuilt (Format format)
{
    static PluginHost host;
    juce::String error;
    auto plugin = format == Format::vst3
                      ? host.loadVst3 (juce::File (VEXO_VST3_BUNDLE), error)
                      : host.loadLv2 (VEXO_LV2_URI, juce::FileSearchPath (juce::File (VEXO_LV2_BUNDLE).getParentDirectory().getFullPathName()), error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
