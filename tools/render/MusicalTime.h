#pragma once

#include <string>

/** Positions in a file: seconds, samples, or bars and beats at a tempo. Plain C++ so the
    renderer, its demo and the bundle tests agree on where a bar starts.

    Bars and beats count from 1, as a sequencer shows them: at 124 BPM in 4/4, "bar 9" is eight
    bars of four beats in, 8 * 4 * 60 / 124 = 15.48387 s. The tempo counts the meter's beats. */
class MusicalTime
{
public:
    /** No tempo: positions in bars or beats are refused. */
    MusicalTime() = default;
    MusicalTime (double beatsPerMinute, int beatsPerBar);

    bool hasTempo() const noexcept { return bpm > 0.0; }
    double getBpm() const noexcept { return bpm; }
    int getBeatsPerBar() const noexcept { return beatsPerBar; }

    double getBeatSeconds() const noexcept { return 60.0 / bpm; }
    double getBarSeconds() const noexcept { return beatsPerBar * 60.0 / bpm; }

    /** The start of a bar (1 is the file's start); fractions of a bar are allowed. */
    double barToSeconds (double bar) const noexcept { return (bar - 1.0) * getBarSeconds(); }

    /** The start of a beat counted from the file's start (beat 1 is 0 s). */
    double beatToSeconds (double beat) const noexcept { return (beat - 1.0) * getBeatSeconds(); }

    //==============================================================================
    /** Reads a tempo in BPM, 20..999. Returns an empty string or the reason it failed. */
    static std::string parseTempo (const std::string& text, double& beatsPerMinute);

    /** Reads a meter such as "3/4" (1..32 beats of a 1, 2, 4, 8, 16 or 32 note). */
    static std::string parseMeter (const std::string& text, int& beatsPerBar, int& noteValue);

    /** Reads a position: "12.5" or "12.5s" (seconds), "250ms", "48000smp" (samples at the
        given rate), "bar 9", "beat 3.5", or "bar 9 beat 3" (a beat within the bar). The error
        names the position that could not be read. */
    std::string parsePosition (const std::string& text, double sampleRate, double& seconds) const;

private:
    std::string parseMusical (const std::string& original, const std::string& lowered, double& seconds) const;

    double bpm = 0.0;
    int beatsPerBar = 4;
};
