#pragma once

#include "processor/ParameterIndex.h"

#include <cstdint>

/** The plug-in's ports, by index, as the Turtle data publishes them: stereo audio in and out, the
    five parameters as control inputs (their symbols are the parameters' identifiers) and the
    host's bypass. Never reorder: hosts store port indices and symbols. */
namespace Lv2Ports
{
    enum Index : uint32_t
    {
        inL,
        inR,
        outL,
        outR,
        amount,
        mode,
        preset,
        field,
        range,
        enabled,
        count
    };

    /** The first of the parameter ports; they follow in the parameters' positions. */
    constexpr uint32_t firstParameter = amount;
    constexpr uint32_t numParameters = VexoParameters::numParameters;
    static_assert (firstParameter + numParameters == enabled,
                   "one port per parameter before the bypass; a new parameter's port goes after it, as hosts store port indices");
}
