#pragma once

#include "LoudnessMeter.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Progress on stderr: a bar redrawn in place on a terminal (percent, elapsed, speed as a
    multiple of real time), otherwise nothing until the one-line summary. */
class ProgressReporter
{
public:
    ProgressReporter (bool quiet, bool isTerminal, int64_t totalSamples, double sampleRate);

    void update (int64_t samplesDone);

    /** Clears the bar and prints the summary line, with the loudness figures when measured. */
    void finish (const juce::String& what, const std::optional<LoudnessMeter::Figures>& loudness = {});

    /** The elapsed wall time and speed so far. */
    double getElapsedSeconds() const;
    double getRealtimeFactor (int64_t samplesDone) const;

    static juce::String formatSummary (const juce::String& what, double audioSeconds, double elapsedSeconds);

    /** "-14.2 LUFS integrated, -10.3 LUFS short-term max, 4.1 LU range, peak -1.2 dBFS, true peak -0.9 dBTP". */
    static juce::String formatLoudness (const LoudnessMeter::Figures& figures);

private:
    void draw (int64_t samplesDone);

    bool quiet, terminal;
    int64_t total;
    double sampleRate;
    double startMs, lastDrawMs = -1.0e9;
    bool drawn = false;
};
