// The renderer's amount over time: ramps, CSV automation and the numbers they read.

#include "tools/render/AmountAutomation.h"
#include "tools/render/DemoLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Two points share time 3.0, which makes a jump: the ramp climbs towards 0.6 and the value at
// exactly 3.0 is already the later point's 1.0.
TEST (AmountAutomation, InterpolatesBetweenPointsAndHoldsOutside)
{
    const AmountAutomation a ({ { 1.0, 0.2f }, { 3.0, 0.6f }, { 3.0, 1.0f }, { 4.0, 0.0f } });

    struct Row
    {
        double t;
        float expected;
    };
    // 2.999 sits just before the jump, so it still reads the first ramp: 0.2 + 0.4 * 1.999 / 2 =
    // 0.5998. The rows at 0.0 and 100.0 lie outside the points and read the nearest end value.
    for (const Row& r : { Row { 0.0, 0.2f }, Row { 1.0, 0.2f }, Row { 2.0, 0.4f }, Row { 2.999, 0.5998f },
                          Row { 3.0, 1.0f }, Row { 3.5, 0.5f }, Row { 4.0, 0.0f }, Row { 100.0, 0.0f } })
        EXPECT_NEAR (a.valueAt (r.t), r.expected, 1e-6f) << "at " << r.t;
}

TEST (AmountAutomation, RampsOverTheWholeFileOrASpan)
{
    struct Row
    {
        const char* text;
        double fileSeconds;
        double t;
        float expected;
    };
    // Without a span the ramp covers fileSeconds, so 1:0.5 over 4 s reads 0.75 at 2 s. The two
    // ends of a span may use different units: 500ms-1.5 runs from 0.5 s to 1.5 s, and 1.0 s is its
    // midpoint.
    const Row rows[] = {
        { "0:1", 10.0, 0.0, 0.0f },
        { "0:1", 10.0, 5.0, 0.5f },
        { "0:1", 10.0, 12.0, 1.0f },
        { "1:0.5", 4.0, 2.0, 0.75f },
        { "0:1@8s-16s", 30.0, 4.0, 0.0f },
        { "0:1@8s-16s", 30.0, 12.0, 0.5f },
        { "0:1@8s-16s", 30.0, 20.0, 1.0f },
        { "0.2:0.8@500ms-1.5", 30.0, 1.0, 0.5f },
        { "0:1@2-2", 30.0, 2.0, 1.0f }, // an empty span is a step
        { "0:1", 0.0, 0.0, 1.0f },      // an empty file
    };

    for (const auto& r : rows)
    {
        AmountAutomation a;
        // ASSERT ends the test on a failed parse, so valueAt is not judged on a curve that was not
        // read.
        ASSERT_EQ (AmountAutomation::parseRamp (r.text, r.fileSeconds, a), "") << r.text;
        EXPECT_NEAR (a.valueAt (r.t), r.expected, 1e-6f) << r.text << " at " << r.t;
    }
}

TEST (AmountAutomation, RefusesBadRampsWithTheReason)
{
    struct Row
    {
        const char* text;
        const char* reason;
    };
    // nan needs its own refusal, because it compares false against both limits and would pass a
    // check for values below 0 or above 1.
    const Row rows[] = {
        { "1", "is not FROM:TO" },
        { "0:2", "out of range 0..1" },
        { "-0.1:1", "out of range 0..1" },
        { "a:1", "is not a number" },
        { "0:nan", "is not a number" },
        { "0:inf", "is not a number" },
        { "0:1@8s", "START-END" },
        { "0:1@8x-9s", "not a number of seconds" },
        { "0:1@9s-8s", "ends before it starts" },
    };

    for (const auto& r : rows)
    {
        AmountAutomation a;
        const auto error = AmountAutomation::parseRamp (r.text, 10.0, a);
        EXPECT_NE (error.find (r.reason), std::string::npos) << r.text << " gave \"" << error << "\"";
    }
}

TEST (AmountAutomation, ReadsCsvWithHeaderCommentsAndBlankLines)
{
    AmountAutomation a;
    // Of these lines only three carry data; the space after a comma and the CRLF ending must not
    // spoil a number.
    ASSERT_EQ (AmountAutomation::parseCsv ("time,amount\n# the build\n\n0, 0\r\n2.5,0.5\n5,1\n", a), "");
    ASSERT_EQ (a.getPoints().size(), 3u);
    EXPECT_NEAR (a.valueAt (1.25), 0.25f, 1e-6f);
    EXPECT_NEAR (a.valueAt (10.0), 1.0f, 1e-6f);
}

TEST (AmountAutomation, NamesTheLineOfAMalformedCsv)
{
    struct Row
    {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        { "0,0\n1,0.5\n2,1.5\n", "line 3: amount 1.5 is out of range 0..1" },
        { "time,amount\n0,0\n\n1;0.5\n", "line 4: expected two fields, time,amount" },
        { "0,0\n1,0.5,2\n", "line 2: expected two fields, time,amount" },
        { "0,0\nsoon,0.5\n", "line 2: time 'soon' is not a number of seconds (8s, 250ms), samples (48000smp) or bars and beats (bar 9, beat 3.5)" },
        { "0,0\n-1,0.5\n", "line 2: time '-1' is negative" },
        { "0,0\n1,half\n", "line 2: amount 'half' is not a number" },
        { "0,0\n2,1\n1,0.5\n", "line 3: time 1 is earlier than the line before" },
        { "0,nan\n", "line 1: amount 'nan' is not a number" },
        { "", "no time,amount lines" },
        { "time,amount\n# nothing\n", "no time,amount lines" },
    };

    for (const auto& r : rows)
    {
        AmountAutomation a;
        EXPECT_EQ (AmountAutomation::parseCsv (r.text, a), r.message) << r.text;
    }
}

TEST (DemoLoop, IsSixteenBarsAt124BpmWithTheBuildUpInTheSecondHalf)
{
    const DemoLoop demo (48000.0);
    // 64 beats at 124 BPM last about 30.968 s, or 1486451.6 samples, which rounds to 1486452.
    EXPECT_EQ (demo.getLengthInSamples(), std::llround (16 * 4 * 60.0 / 124.0 * 48000.0));

    const auto buildUp = DemoLoop::getBuildUp();
    const double bar = DemoLoop::getBarSeconds();
    EXPECT_EQ (buildUp.valueAt (0.0), 0.0f);
    EXPECT_EQ (buildUp.valueAt (8 * bar), 0.0f);
    // Bar 12 is halfway through the rise from bar 8 to bar 16.
    EXPECT_NEAR (buildUp.valueAt (12 * bar), 0.5f, 1e-6f);
    EXPECT_EQ (buildUp.valueAt (16 * bar), 1.0f);
}

TEST (DemoLoop, RendersTheSameSamplesInAnyBlocking)
{
    const DemoLoop demo (48000.0);
    const int n = 24000;
    std::vector<float> wholeL (n), wholeR (n), partL (n), partR (n);
    demo.render (wholeL.data(), wholeR.data(), 100000, n);
    // Each call passes its absolute position, and the last piece holds only 24 samples (72 * 333 =
    // 23976).
    for (int start = 0; start < n; start += 333)
    {
        const int count = std::min (333, n - start);
        demo.render (partL.data() + start, partR.data() + start, 100000 + start, count);
    }

    // Exact equality is intended: a sample may depend on its position, not on where a block
    // begins.
    EXPECT_EQ (wholeL, partL);
    EXPECT_EQ (wholeR, partR);

    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max ({ peak, std::abs (wholeL[(size_t) i]), std::abs (wholeR[(size_t) i]) });
    // Without this, two silent renders would also compare equal.
    EXPECT_GT (peak, 0.1f);
    EXPECT_LT (peak, 1.0f);

    // Past its end the loop is silent.
    std::vector<float> after (64, 1.0f);
    // The buffer starts at 1.0, so the zeros must be written by render; the null right pointer
    // covers a call that wants one channel.
    demo.render (after.data(), nullptr, demo.getLengthInSamples(), 64);
    EXPECT_EQ (after, std::vector<float> (64, 0.0f));
}
