// Bars and beats into seconds: where a bar starts, the meter, and errors that name the position.

#include "tools/render/AmountAutomation.h"
#include "tools/render/DemoLoop.h"
#include "tools/render/MusicalTime.h"

#include <gtest/gtest.h>

#include <cmath>

// The parser returns unrounded seconds; rounding to a sample happens only in these checks, once
// per rate.
TEST (MusicalTime, Bar9At124BpmStartsAt15Point48387SecondsToTheSample)
{
    const MusicalTime time (124.0, 4);
    double seconds = 0.0;
    ASSERT_EQ (time.parsePosition ("bar 9", 48000.0, seconds), "");
    EXPECT_NEAR (seconds, 15.48387, 0.000005); // 8 bars x 4 beats x 60 / 124 = 480 / 31 s

    // 480 / 31 s is 682838.71 samples at 44.1 kHz and 743225.81 at 48 kHz.
    EXPECT_EQ (std::llround (seconds * 44100.0), 682839);
    EXPECT_EQ (std::llround (seconds * 48000.0), 743226);

    // Beat 33 is the same place because 8 bars x 4 beats = 32 beats come before it, counting from
    // 1.
    for (const char* spelling : { "bar9", "BAR 9", " bar 9 ", "bar 9 beat 1", "beat 33" })
    {
        double other = -1.0;
        ASSERT_EQ (time.parsePosition (spelling, 48000.0, other), "") << spelling;
        EXPECT_DOUBLE_EQ (other, seconds) << spelling;
    }
}

// A bpm of 0 in a row means no tempo at all: seconds, milliseconds and samples must be readable
// without one.
TEST (MusicalTime, ReadsEveryKindOfPosition)
{
    struct Row
    {
        double bpm;
        int beatsPerBar;
        const char* text;
        double seconds;
    };
    // At 120 bpm a beat lasts 0.5 s. "bar 3 beat 2" in three is 2 x 3 + 1 = 7 beats, 3.5 s; "bar 2
    // beat 4.5" in four is 4 + 3.5 = 7.5 beats, 3.75 s. "24000smp" is divided by the 48000 passed
    // to parsePosition.
    const Row rows[] = {
        { 120.0, 4, "bar 1", 0.0 },
        { 120.0, 4, "bar 2", 2.0 },
        { 120.0, 3, "bar 2", 1.5 }, // in 3/4 the bar is three beats
        { 120.0, 3, "bar 3 beat 2", 3.5 },
        { 120.0, 6, "bar 2", 3.0 },
        { 120.0, 4, "beat 3.5", 1.25 },
        { 120.0, 4, "bar 1.5", 1.0 },
        { 120.0, 4, "bar 2 beat 4.5", 3.75 },
        { 0.0, 4, "12.5", 12.5 },
        { 0.0, 4, "12.5s", 12.5 },
        { 0.0, 4, "250ms", 0.25 },
        { 0.0, 4, "24000smp", 0.5 },
        { 0.0, 4, "0", 0.0 },
    };

    for (const auto& r : rows)
    {
        const auto time = r.bpm > 0.0 ? MusicalTime (r.bpm, r.beatsPerBar) : MusicalTime();
        // Starts at a value no row expects, so a parser that reports success without writing a
        // result is caught.
        double seconds = -1.0;
        ASSERT_EQ (time.parsePosition (r.text, 48000.0, seconds), "") << r.text;
        EXPECT_NEAR (seconds, r.seconds, 1.0e-12) << r.text;
    }
}

TEST (MusicalTime, ErrorsNameThePositionThatCouldNotBeRead)
{
    struct Row
    {
        bool tempo;
        const char* text;
        const char* reason;
    };
    // Beat 5 is refused in a bar of four because it is already the next bar's first beat, while
    // 4.5 above is accepted: the upper end is exclusive.
    const Row rows[] = {
        { false, "bar 9", "give --bpm" },
        { true, "bar 0", "bars count from 1" },
        { true, "bar nine", "bars count from 1" },
        { true, "beat 0.5", "beats count from 1" },
        { true, "bar 2 beat 5", "a beat within the bar is 1 up to 5" },
        { true, "bar 2 beat x", "a beat within the bar" },
        { true, "soon", "is not a number of seconds" },
        { true, "-3s", "is negative" },
        { true, "1.5smp", "whole number of samples" },
        { true, "inf", "is not a number of seconds" },
        { true, "0x10", "is not a number of seconds" },
        { true, "", "is not a number of seconds" },
    };

    const MusicalTime time (124.0, 4);
    for (const auto& r : rows)
    {
        double seconds = 0.0;
        // Only the row without a tempo uses the default object, where bars have no length to
        // convert with.
        const auto error = (r.tempo ? time : MusicalTime()).parsePosition (r.text, 48000.0, seconds);
        EXPECT_NE (error.find (r.reason), std::string::npos) << r.text << " gave \"" << error << "\"";
        // The quoted text must appear exactly as typed; for the empty row that means a bare pair
        // of quotes.
        EXPECT_NE (error.find ("'" + std::string (r.text) + "'"), std::string::npos) << error;
    }
}

TEST (MusicalTime, ReadsTempoAndMeter)
{
    double bpm = 0.0;
    EXPECT_EQ (MusicalTime::parseTempo ("124", bpm), "");
    EXPECT_EQ (bpm, 124.0);
    EXPECT_EQ (MusicalTime::parseTempo ("87.5", bpm), "");
    EXPECT_EQ (bpm, 87.5);
    // 19 and 1000 are well-formed numbers refused for their size, and "nan" is refused although C
    // number parsers accept it.
    for (const char* bad : { "0", "19", "1000", "fast", "-120", "nan", "" })
        EXPECT_NE (MusicalTime::parseTempo (bad, bpm), "") << bad;

    int beats = 0, note = 0;
    EXPECT_EQ (MusicalTime::parseMeter ("3/4", beats, note), "");
    EXPECT_EQ (beats, 3);
    EXPECT_EQ (note, 4);
    EXPECT_EQ (MusicalTime::parseMeter ("6/8", beats, note), "");
    EXPECT_EQ (beats, 6);
    // 3/5 fails on its note value and 33/4 on its beat count; the others are malformed, fractional
    // or zero.
    for (const char* bad : { "3", "0/4", "3/5", "33/4", "3/4/4", "x/4", "2.5/4", "/4" })
        EXPECT_NE (MusicalTime::parseMeter (bad, beats, note), "") << bad;
}

TEST (MusicalTime, RampsAndAutomationInBarsPlaceTheSamePointsAsSeconds)
{
    const MusicalTime time (124.0, 4);
    // Worked out without the parser: 480 / 31 = 15.484 s and 960 / 31 = 30.968 s.
    const double bar9 = 8 * 4 * 60.0 / 124.0, bar17 = 16 * 4 * 60.0 / 124.0;

    AmountAutomation inBars, inCsv;
    ASSERT_EQ (AmountAutomation::parseRamp ("0:1@bar9-bar17", 40.0, inBars, time), "");
    ASSERT_EQ (AmountAutomation::parseCsv ("time,amount\nbar 9,0\nbar 17,1\n", inCsv, time), "");

    for (const auto* a : { &inBars, &inCsv })
    {
        ASSERT_EQ (a->getPoints().size(), 2u);
        EXPECT_NEAR (a->getPoints()[0].seconds, bar9, 1.0e-12);
        EXPECT_NEAR (a->getPoints()[1].seconds, bar17, 1.0e-12);
    }

    AmountAutomation a;
    EXPECT_EQ (AmountAutomation::parseCsv ("0,0\nbar x,1\n", a, time), "line 2: time 'bar x' is not 'bar N', 'beat N' or 'bar N beat M' (bars count from 1)");
    // The first position is good, so the error has to name the second one.
    EXPECT_NE (AmountAutomation::parseRamp ("0:1@bar 9-bar 99x", 40.0, a, time).find ("'bar 99x'"), std::string::npos);
}

TEST (MusicalTime, TheDemoBuildUpIsTheRampInBarsBitForBit)
{
    // Written in bars now; the breakpoints must be the very doubles the seconds gave, so the
    // demo renders byte for byte as before.
    const auto buildUp = DemoLoop::getBuildUp();
    // Multiplying by 8 or 16 changes only a double's exponent, so the division by 124 is the one
    // rounding step and the exact comparisons below are fair.
    const double bar = 4 * 60.0 / 124.0;
    ASSERT_EQ (buildUp.getPoints().size(), 2u);
    EXPECT_EQ (buildUp.getPoints()[0].seconds, 8 * bar);
    EXPECT_EQ (buildUp.getPoints()[1].seconds, 16 * bar);
    EXPECT_EQ (buildUp.getPoints()[0].amount, 0.0f);
    EXPECT_EQ (buildUp.getPoints()[1].amount, 1.0f);
}
