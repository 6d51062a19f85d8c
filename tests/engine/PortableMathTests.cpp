// The engine's tangent and hyperbolic tangent give the correctly rounded result whatever the C
// library: at these inputs glibc 2.36's tanf and tanhf were one step off it (glibc 2.41's are
// correctly rounded), so a build on either would give other samples.

#include "engine/PortableMath.h"
#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using EngineTestSignals::bitsOf;

    struct Case
    {
        float x, correctlyRounded;
    };
}

TEST (PortableMath, TanAndTanhAreCorrectlyRoundedWhereTheOlderLibraryWasNot)
{
    struct Function
    {
        const char* name;
        float (*f) (float);
        Case cases[3];
    };
    const Function functions[] = {
        { "tan",
          [] (float x) { return PortableMath::tan (x); },
          { { 0x1.5ad998p-5f, 0x1.5b0eb2p-5f },     // glibc 2.36: 0x1.5b0ebp-5
            { 0x1.4969dap-2f, 0x1.554486p-2f },     // glibc 2.36: 0x1.554488p-2
            { 0x1.d2df1cp-2f, 0x1.f62882p-2f } } }, // glibc 2.36: 0x1.f62884p-2
        { "tanh",
          [] (float x) { return PortableMath::tanh (x); },
          { { 0x1.672328p-10f, 0x1.67231ap-10f },   // glibc 2.36: 0x1.672318p-10
            { 0x1.51085p-9f, 0x1.51082p-9f },       // glibc 2.36: 0x1.51081ep-9
            { 0x1.3c49c6p-8f, 0x1.3c4926p-8f } } }, // glibc 2.36: 0x1.3c4924p-8
    };

    for (const auto& fn : functions)
    {
        for (const auto& c : fn.cases)
        {
            EXPECT_EQ (bitsOf (fn.f (c.x)), bitsOf (c.correctlyRounded)) << fn.name << " " << c.x;
            EXPECT_EQ (bitsOf (fn.f (-c.x)), bitsOf (-c.correctlyRounded)) << fn.name << " " << -c.x;
        }
    }
}
