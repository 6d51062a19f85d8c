#pragma once

#include <juce_core/juce_core.h>

/** Where the plug-in keeps its per-user files. */
struct AppDataPaths
{
    /** The user's application-data folder, then the company's folder, then the product's.
        Only forms the path; creates nothing. */
    static juce::File getPluginDataDirectory();
};
