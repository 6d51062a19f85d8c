// Golden renders: every preset in both modes at held and ramped amounts, through fixed inputs,
// compared with stored fingerprints. Run with VEXO_REWRITE_GOLDEN=1 to rewrite the references
// after an intended change of the sound.

#include "GoldenRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
    // Only the exact value "1" asks for a rewrite; unset, "0" or "true" all leave the references
    // alone and compare.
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
            // Index 7 * 12 + 5 = 89, counted from zero, so the case list must hold at least 90
            // entries.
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

    // A rewrite ends in a skip, so a run that compared nothing does not show up as a pass. If
    // saving fails, the assertion ends the test before the skip.
    if (rewriteRequested())
    {
        ASSERT_TRUE (GoldenRender::save (VEXO_GOLDEN_FILE, cases, prints));
        GTEST_SKIP() << "rewrote " << VEXO_GOLDEN_FILE;
    }

    std::vector<GoldenRender::Fingerprint> expected;
    // Must stop the test on failure, because the loop below indexes expected by case.
    ASSERT_TRUE (GoldenRender::load (VEXO_GOLDEN_FILE, cases, expected))
        << "missing or stale " << VEXO_GOLDEN_FILE << "; VEXO_REWRITE_GOLDEN=1 writes it";

    for (size_t i = 0; i < cases.size(); ++i)
    {
        // An empty string means a match. EXPECT lets the loop go on, so one run names every case
        // that differs.
        const auto mismatch = GoldenRender::compare (expected[i], prints[i], GoldenRender::defaultTolerance());
        EXPECT_TRUE (mismatch.empty()) << cases[i].name << ": " << mismatch;
    }
}

TEST (GoldenRenders, ComparisonCatchesAOneUlpDriftOfEverySample)
{
    Reference ref;
    auto left = ref.left, right = ref.right;
    // Moves each sample to the next float away from zero, for magnitudes below 1: 0.5 grows by
    // about 6e-8, and zero becomes the smallest positive denormal.
    for (auto* channel : { &left, &right })
        for (float& v : *channel)
            v = std::nextafter (v, v < 0.0f ? -1.0f : 1.0f);

    EXPECT_FALSE (GoldenRender::compare (ref.print, GoldenRender::fingerprint (left, right),
                                         GoldenRender::defaultTolerance()).empty());
}

TEST (GoldenRenders, ComparisonCatchesOneWrongSampleBetweenTheDecimatedOnes)
{
    Reference ref;
    for (int frame : { 1, 1000, 5001, 8191 })
    {
        // Copies afresh for each frame, so every comparison sees exactly one wrong sample, in the
        // right channel only.
        auto left = ref.left, right = ref.right;
        right[(size_t) frame] += 1.0e-5f;
        EXPECT_FALSE (GoldenRender::compare (ref.print, GoldenRender::fingerprint (left, right),
                                             GoldenRender::defaultTolerance()).empty()) << frame;
    }
}
