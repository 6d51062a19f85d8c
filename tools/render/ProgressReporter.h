#pragma once

#include <juce_core/juce_core.h>

/** Progress on stderr: a bar redrawn in place on a terminal (percent, elapsed, speed as a
    multiple of real time), otherwise nothing until the one-line summary. */
class ProgressReporter
{
public:
    ProgressReporter (bool quiet, bool isTerminal, int64_t totalSamples, double sampleRate);

    void update (int64_t samplesDone);

    /** Clears the bar and prints the summary line. */
    void finish (const juce::String& what);

    /** The elapsed wall time and speed so far. */
    double getElapsedSeconds() const;
    double getRealtimeFactor (int64_t samplesDone) const;

    static juce::String formatSummary (const juce::String& what, double audioSeconds, double elapsedSeconds);

private:
    void draw (int64_t samplesDone);

    bool quiet, terminal;
    int64_t total;
    double sampleRate;
    double startMs, lastDrawMs = -1.0e9;
    bool drawn = false;
};
