#pragma once

#include "MusicalTime.h"

#include <string>
#include <vector>

/** The amount over time: a breakpoint curve in seconds, read once per block.
    Plain C++ so the renderer and the bundle tests evaluate exactly the same curve. */
class AmountAutomation
{
public:
    struct Point
    {
        double seconds;
        float amount;
    };

    /** A constant amount (0 by default). */
    AmountAutomation() = default;
    explicit AmountAutomation (float constantAmount);

    /** Straight line from one amount to another between two times; held outside them. */
    static AmountAutomation ramp (float from, float to, double startSeconds, double endSeconds);

    /** Breakpoints, sorted by time (equal times make a step). */
    explicit AmountAutomation (std::vector<Point> points);

    /** The amount at a time, linear between breakpoints, held before the first and after the last. */
    float valueAt (double seconds) const noexcept;

    const std::vector<Point>& getPoints() const noexcept { return points; }

    //==============================================================================
    /** Reads an amount: a finite number in 0..1. Returns an empty string or the reason it failed. */
    static std::string parseAmount (const std::string& text, float& amount);

    /** Reads "FROM:TO" (over the whole file, whose length is given) or "FROM:TO@START-END",
        START and END being positions as MusicalTime reads them (seconds, samples at the
        given rate, or bars and beats at its tempo). */
    static std::string parseRamp (const std::string& text, double fileSeconds, AmountAutomation& result,
                                  const MusicalTime& time = {}, double sampleRate = 48000.0);

    /** Reads "time,amount" lines (a position as in a ramp, 0..1). Blank lines and lines starting
        with '#' are skipped, and so is a first line of two non-numeric fields (a header). Errors
        name the line. */
    static std::string parseCsv (const std::string& text, AmountAutomation& result,
                                 const MusicalTime& time = {}, double sampleRate = 48000.0);

private:
    std::vector<Point> points { { 0.0, 0.0f } };
};
