#pragma once

#include <juce_core/juce_core.h>

/** The user's settings file, "settings.json" in the plug-in's data folder: one JSON object whose
    only property, "tooltips", switches hover help. Every failure is silent. */
struct SettingsFile
{
    /** "settings.json" in AppDataPaths::getPluginDataDirectory(). */
    static juce::File getDefaultFile();

    /** Whether hover help is on: true unless the file is a readable JSON object whose
        "tooltips" is the boolean false or a text that trims to "false" in any case. A file
        larger than maxReadBytes, or not UTF-8, reads as the default. */
    static bool readHoverHelpEnabled (const juce::File& file = getDefaultFile());

    /** Rewrites the whole file as {"tooltips": true} or {"tooltips": false}, creating its
        folders; the new text replaces the old in one rename. Failures are ignored. */
    static void writeHoverHelpEnabled (bool enabled, const juce::File& file = getDefaultFile());

    /** A settings file is a few bytes: anything bigger is not ours and is never read whole. */
    static constexpr int maxReadBytes = 64 * 1024;
};
