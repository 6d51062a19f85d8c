// Golden renders: every preset in both modes at held and ramped amounts, through fixed inputs,
// compared with stored fingerprints. This file builds twice: against the reference engine
// (VEXO_LIBRARY_MATH, the library's tanh like the stored renders), compared tightly enough to
// catch a one-ulp drift of every sample, and against the shipping engine with its faster tanh,
// compared with the room that tanh needs. Run the reference build with VEXO_REWRITE_GOLDEN=1
// to rewrite the references after an intended change of the sound.

#include "GoldenRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
#if VEXO_LIBRARY_MATH
    const GoldenRender::Tolerance tolerance = GoldenRender::strictTolerance();
#else
    const GoldenRender::Tolerance tolerance = GoldenRender::optimisedTolerance();
#endif

    bool rewriteRequested()
    {
        const char* v = std::getenv ("VEXO_REWRITE_GOLDEN");
        return v != nullptr && std::strcmp (v, "1") == 0;
    }

    GoldenRender::Fingerprint renderFingerprint (const GoldenRender::Case& c)
    {
        std::vector<float> left, right;
        GoldenRender::render (c, left, right);
        return GoldenRender::fingerprint (left, right);
    }

    /** One reference render, to check that the comparison itself notices small faults. */
    struct Reference
    {
        std::vector<float> left, right;
        GoldenRender::Fingerprint print;

        Reference()
        {
            GoldenRender::render (GoldenRender::allCases()[(size_t) 7 * 12 + 5], left, right);
            print = GoldenRender::fingerprint (left, right);
        }
    };
}

TEST (GoldenRenders, MatchTheStoredReferences)
{
    const auto cases = GoldenRender::allCases();
    std::vector<GoldenRender::Fingerprint> prints;
    prints.reserve (cases.size());
    for (const auto& c : cases)
        prints.push_back (renderFingerprint (c));

    if (rewriteRequested())
    {
#if VEXO_LIBRARY_MATH
        ASSERT_TRUE (GoldenRender::save (VEXO_GOLDEN_FILE, cases, prints));
        GTEST_SKIP() << "rewrote " << VEXO_GOLDEN_FILE;
#else
        GTEST_SKIP() << "the references are written by the reference build";
#endif
    }

    std::vector<GoldenRender::Fingerprint> expected;
    ASSERT_TRUE (GoldenRender::load (VEXO_GOLDEN_FILE, cases, expected))
        << "missing or stale " << VEXO_GOLDEN_FILE << "; VEXO_REWRITE_GOLDEN=1 writes it";

    GoldenRender::Tolerance worst { 0.0, 0.0, 0.0, 0.0 };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto mismatch = GoldenRender::compare (expected[i], prints[i], tolerance);
        EXPECT_TRUE (mismatch.empty()) << cases[i].name << ": " << mismatch;

        const auto d = GoldenRender::deviation (expected[i], prints[i]);
        worst = { std::max (worst.sample, d.sample), std::max (worst.sumRelative, d.sumRelative),
                  std::max (worst.sumAbsolute, d.sumAbsolute), std::max (worst.projection, d.projection) };
    }

    std::printf ("largest deviation: sample %.3g, sum of squares %.3g relative / %.3g absolute, projection %.3g\n",
                 worst.sample, worst.sumRelative, worst.sumAbsolute, worst.projection);
}

#if VEXO_LIBRARY_MATH
TEST (GoldenRenders, ComparisonCatchesAOneUlpDriftOfEverySample)
{
    Reference ref;
    auto left = ref.left, right = ref.right;
    for (auto* channel : { &left, &right })
        for (float& v : *channel)
            v = std::nextafter (v, v < 0.0f ? -1.0f : 1.0f);

    EXPECT_FALSE (GoldenRender::compare (ref.print, GoldenRender::fingerprint (left, right),
                                         tolerance)
                      .empty());
}
#endif

TEST (GoldenRenders, ComparisonCatchesOneWrongSampleBetweenTheDecimatedOnes)
{
    Reference ref;
#if VEXO_LIBRARY_MATH
    const float error = 1.0e-5f;
#else
    const float error = 1.0e-3f;
#endif

    for (int frame : { 1, 1000, 5001, 8191 })
    {
        auto left = ref.left, right = ref.right;
        right[(size_t) frame] += error;
        EXPECT_FALSE (GoldenRender::compare (ref.print, GoldenRender::fingerprint (left, right), tolerance).empty()) << frame;
    }
}
