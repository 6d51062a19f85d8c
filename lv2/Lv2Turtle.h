#pragma once

#include <juce_core/juce_core.h>

/** The bundle's Turtle data, written at build time from the build settings, the parameter table
    and the factory presets, so nothing the code already holds is spelled twice. */
namespace Lv2Turtle
{
    struct Settings
    {
        juce::String uri;      // the plug-in's URI
        juce::String binary;   // the DSP binary's file name
        juce::String uiBinary; // the UI binary's file name; empty: no UI is published
        juce::String name;     // doap:name
        juce::String vendor;   // the maintainer's name
        juce::String email;    // without "mailto:"; empty: none published
        juce::String site;     // the maintainer's home page
        juce::String version;  // "major.minor.micro"
    };

    /** manifest.ttl: the plug-in, its UI and every preset, each with the file that describes it. */
    juce::String manifest (const Settings& settings);

    /** dsp.ttl: the plug-in's ports, features, extensions and UI. */
    juce::String dsp (const Settings& settings);

    /** presets.ttl: the eight factory presets as host presets. Each sets the preset with the
        mode, field and range it suggests and leaves the amount alone. */
    juce::String presets (const Settings& settings);

    /** The URI of the factory preset at this index ("<uri>#preset-sub-rise"). */
    juce::String presetUri (const Settings& settings, int index);
}
