#pragma once

#include <juce_core/juce_core.h>

/** What the command line asked for. Names are resolved here; files are only opened later. */
struct RenderOptions
{
    enum class AmountSource
    {
        fromState,
        constant,
        ramp,
        automationFile
    };

    juce::String input; // empty: the built-in demo
    juce::String output;
    juce::String png;
    juce::String stateIn;
    juce::String stateOut;

    int preset = -1; // -1: leave as the state (or the default) has it
    int mode = -1;
    int field = -1;
    int range = -1;

    AmountSource amountSource = AmountSource::fromState;
    float amount = 0.0f;
    juce::String ramp; // checked when parsed, applied once the file's length is known
    juce::String automationFile;

    int blockSize = 512;
    int bitDepth = 0; // 0: the input's
    bool tail = false;
    bool monoOut = false;
    bool quiet = false;

    bool showHelp = false;
    bool showVersion = false;
    bool listPresets = false;

    static constexpr int maximumBlockSize = 65536;

    /** Reads the arguments (without the program name); returns an empty string or a one-line error. */
    static juce::String parse (const juce::StringArray& args, RenderOptions& result);

    /** The choice index of a name, case-insensitive, or -1. */
    static int findName (const juce::StringArray& names, const juce::String& name);

    static juce::StringArray getPresetNames();
    static juce::StringArray getModeNames();

    static juce::String getUsage();
    static juce::String getPresetList();
};
