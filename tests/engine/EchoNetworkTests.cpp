// The cross-fed echoes: delay, damping, feedback into the other line, and a damping state that overflows.

#include "engine/EchoNetwork.h"
#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace EngineTestSignals;

//==============================================================================
namespace
{
    struct EchoProbe
    {
        EchoNetwork echo;
        explicit EchoProbe (double rate) { echo.prepare (rate); }

        /** One sample in, both returns out. */
        std::pair<float, float> step (float a, float b, float send, float feedback, float duck)
        {
            echo.process (a, b, send, feedback, duck);
            return { a, b };
        }
    };
}

TEST (EchoNetwork, ImpulseReturnsAfterTheDelayThenDecaysWithTheDamping)
{
    EchoProbe p (48000.0);
    const int dA = p.echo.getDelayA();
    const float send = 0.4f, duck = 0.6f;

    for (int i = 0; i < dA; ++i)
    {
        const auto [a, b] = p.step (i == 0 ? 1.0f : 0.0f, 0.0f, send, 0.0f, duck);
        ASSERT_EQ (a, i == 0 ? 1.0f : 0.0f) << i;
        ASSERT_EQ (b, 0.0f) << i;
    }

    float expected = 0.55f * send * duck;
    for (int i = 0; i < 6; ++i)
    {
        const auto [a, b] = p.step (0.0f, 0.0f, send, 0.0f, duck);
        EXPECT_NEAR (a, expected, 1.0e-7f) << i;
        EXPECT_EQ (b, 0.0f) << "without feedback the other line stays empty";
        expected *= 0.45f;
    }
}

TEST (EchoNetwork, FeedbackCrossesIntoTheOtherLine)
{
    EchoProbe p (48000.0);
    const int dA = p.echo.getDelayA(), dB = p.echo.getDelayB();
    float firstB = 0.0f;
    for (int i = 0; i <= dA + dB + 1 && firstB == 0.0f; ++i)
        firstB = p.step (i == 0 ? 1.0f : 0.0f, 0.0f, 1.0f, 0.5f, 1.0f).second;
    EXPECT_NEAR (firstB, 0.55f * 0.5f * 0.55f, 1.0e-7f); // A's tap, fed into B, back through B's tap
}

TEST (EchoNetwork, WritePositionsWrapAtTheLineEnd)
{
    EchoProbe p (44100.0);
    ASSERT_EQ (p.echo.getLineSize(), 4281);
    for (int i = 0; i < 4280; ++i)
        p.step (0.1f, 0.1f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ (p.echo.getWriteA(), 4280);
    p.step (0.1f, 0.1f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ (p.echo.getWriteA(), 0);
    EXPECT_EQ (p.echo.getWriteB(), 0);
}

TEST (EchoNetwork, DampingStateThatOverflowsRestartsInsteadOfSilencingTheEchoes)
{
    // Huge finite line contents of opposite sign overflow the damping filter. Left alone its
    // state would stay infinite (then NaN) for good and every later echo would be 0.
    EchoProbe p (48000.0);
    const int dA = p.echo.getDelayA();
    for (int i = 0; i < dA + 2; ++i)
    {
        const float in = i == 0 ? -3.0e38f : (i == 1 ? 3.0e38f : 0.0f);
        const auto [a, b] = p.step (in, 0.0f, 1.0f, 0.0f, 1.0f);
        ASSERT_TRUE (std::isfinite (a) && std::isfinite (b)) << i;
    }
    EXPECT_TRUE (std::isfinite (p.echo.getDampA()));

    // Flush the line, then a fresh impulse comes back as usual.
    for (int i = 0; i < 2 * p.echo.getLineSize(); ++i)
        p.step (0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < dA; ++i)
        p.step (i == 0 ? 1.0f : 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR (p.step (0.0f, 0.0f, 1.0f, 0.0f, 1.0f).first, 0.55f, 1.0e-6f);
}
