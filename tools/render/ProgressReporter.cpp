/*
 * Measures wall time from construction and turns sample counts into a progress bar and a closing
 * summary on stderr. update() can be called often, since it limits how often draw() runs. draw()
 * records that a bar is on screen, and finish() uses that to erase it before printing. Quiet mode
 * silences both.
 */
#include "ProgressReporter.h"

#include <cmath>
#include <cstdio>

namespace
{
    constexpr int barWidth = 30;
    constexpr double redrawIntervalMs = 100.0;
}

ProgressReporter::ProgressReporter (bool isQuiet, bool isTerminal, int64_t totalSamples, double rate)
    : quiet (isQuiet), terminal (isTerminal), total (totalSamples), sampleRate (rate),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

double ProgressReporter::getElapsedSeconds() const
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) * 0.001;
}

double ProgressReporter::getRealtimeFactor (int64_t samplesDone) const
{
    const double elapsed = getElapsedSeconds();
    // For example, 96000 samples at 48000 Hz done in 0.5 s give 2 / 0.5 = 4 times real time.
    return elapsed > 0.0 ? (double) samplesDone / sampleRate / elapsed : 0.0;
}

void ProgressReporter::update (int64_t samplesDone)
{
    if (quiet || ! terminal)
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();
    // The end is exempt from the interval, so the bar still reaches 100%. The very low starting
    // value of lastDrawMs lets the first call draw.
    if (now - lastDrawMs < redrawIntervalMs && samplesDone < total)
        return;

    lastDrawMs = now;
    draw (samplesDone);
}

void ProgressReporter::draw (int64_t samplesDone)
{
    // An empty render counts as complete instead of dividing by zero. With 12000 of 48000 samples
    // done, the fraction 0.25 fills (int) 7.5 = 7 of the 30 cells and shows 25%.
    const double fraction = total > 0 ? juce::jlimit (0.0, 1.0, (double) samplesDone / (double) total) : 1.0;
    const int filled = (int) (fraction * barWidth);
    const auto bar = juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled);
    const auto line = juce::String::formatted ("\r[%s] %3d%%  %6.1f s  %6.0fx realtime",
                                               bar.toRawUTF8(), (int) (fraction * 100.0),
                                               getElapsedSeconds(), getRealtimeFactor (samplesDone));
    std::fputs (line.toRawUTF8(), stderr);
    std::fflush (stderr);
    drawn = true;
}

void ProgressReporter::finish (const juce::String& what, const std::optional<LoudnessMeter::Figures>& loudness)
{
    if (quiet)
        return;

    // Without a drawn bar no escape codes are sent, which keeps redirected output plain.
    if (drawn)
        std::fputs ("\r\033[K", stderr);

    const double audioSeconds = sampleRate > 0.0 ? (double) total / sampleRate : 0.0;
    auto text = formatSummary (what, audioSeconds, getElapsedSeconds()) + "\n";
    if (loudness.has_value())
        text << "  " << formatLoudness (*loudness) << "\n";

    // One write, so lines from renders running side by side do not interleave.
    std::fputs (text.toRawUTF8(), stderr);
    std::fflush (stderr);
}

juce::String ProgressReporter::formatSummary (const juce::String& what, double audioSeconds, double elapsedSeconds)
{
    // Shown with one decimal below 10 and rounded from there on: 10 s in 4 s reads 2.5x, 60 s in 2
    // s reads 30x.
    const double speed = elapsedSeconds > 0.0 ? audioSeconds / elapsedSeconds : 0.0;
    return "vexo1-render: " + what + ": " + juce::String (audioSeconds, 2) + " s of audio in "
           + juce::String (elapsedSeconds, 2) + " s, " + (speed < 10.0 ? juce::String (speed, 1) : juce::String (juce::roundToInt (speed))) + "x realtime";
}

juce::String ProgressReporter::formatLoudness (const LoudnessMeter::Figures& f)
{
    const auto number = [] (double value) { return std::isfinite (value) ? juce::String (value, 1) : juce::String ("-inf"); };
    return number (f.integratedLufs) + " LUFS integrated, " + number (f.maxShortTermLufs) + " LUFS short-term max, "
           + number (f.loudnessRangeLu) + " LU range, peak " + number (f.samplePeakDb) + " dBFS, true peak "
           + number (f.truePeakDb) + " dBTP";
}
