#pragma once

#include "MusicalTime.h"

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

    juce::String input;       // empty: the built-in demo; the first of inputs
    juce::StringArray inputs; // files or folders, as given
    juce::String output;
    juce::String outputFolder; // -O: one output per input, named as the input
    juce::String format;       // with -O: "wav", "aiff" or "flac"; empty keeps each input's extension
    juce::String sheet;        // --compare-presets: the preset sheet, and no audio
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

    double bpm = 0.0; // 0: no tempo, positions in seconds or samples only
    int meterBeats = 4;
    int meterNote = 4;

    int blockSize = 512;
    int jobs = 0;     // 0: every core
    int bitDepth = 0; // 0: the input's
    bool tail = false;
    bool monoOut = false;
    bool quiet = false;
    bool json = false;

    bool showHelp = false;
    bool showVersion = false;
    bool listPresets = false;

    static constexpr int maximumBlockSize = 65536;
    static constexpr int maximumJobs = 256;

    /** Renders several files into a folder (or lists a folder) rather than one file to one path. */
    bool isBatch() const { return outputFolder.isNotEmpty(); }

    /** The tempo and meter that place bars and beats (none without --bpm). */
    MusicalTime getMusicalTime() const;

    /** The number of renders to run at once: --jobs, or every core. */
    int getJobCount() const;

    /** Reads the arguments (without the program name); returns an empty string or a one-line error. */
    static juce::String parse (const juce::StringArray& args, RenderOptions& result);

    /** The choice index of a name, case-insensitive, or -1. */
    static int findName (const juce::StringArray& names, const juce::String& name);

    static juce::StringArray getPresetNames();
    static juce::StringArray getModeNames();

    static juce::String getUsage();
    static juce::String getPresetList();

private:
    static juce::String checkCombination (const RenderOptions& options);
};
