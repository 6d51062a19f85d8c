#pragma once

#include "engine/FactoryPresets.h"
#include "processor/ParameterIndex.h"

#include <cmath>

/** The five values the engine takes for a block, and the one rule that turns the parameters'
    plain values into them. The processor reads its raw parameter values through it and the LV2
    plug-in its control ports, so both run the engine on the same numbers. Plain C++. */
struct EngineParameters
{
    float amount = 0.0f;
    int mode = FactoryPresets::hardMode; // 0 Hard, 1 Soft
    int preset = 0;
    int field = 0;
    int range = 0;

    /** A choice index: a non-finite value reads as 0; anything else is limited and truncated,
        so a host's 1.7 runs as index 1 and -3 as index 0. */
    static int toChoice (float value, int maximumIndex) noexcept
    {
        if (! std::isfinite (value))
            return 0;

        return (int) (value < 0.0f ? 0.0f : (value > (float) maximumIndex ? (float) maximumIndex : value));
    }

    /** NaN, infinities and negatives (negative zero aside) become 0; the rest is limited to 1. */
    static float toAmount (float value) noexcept
    {
        return (! std::isfinite (value) || value < 0.0f) ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

    /** The engine's values from the plain values (amount 0..1, the choices' indices). */
    static EngineParameters fromPlainValues (const VexoParameters::PlainValues& v) noexcept
    {
        using namespace VexoParameters;
        EngineParameters p;
        p.amount = toAmount (v[amountIndex]);
        p.mode = toChoice (v[modeIndex], 1) == 1 ? FactoryPresets::softMode : FactoryPresets::hardMode;
        p.preset = toChoice (v[presetIndex], FactoryPresets::numPresets - 1);
        p.field = toChoice (v[fieldIndex], 2);
        p.range = toChoice (v[rangeIndex], 3);
        return p;
    }
};
