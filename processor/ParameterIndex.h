#pragma once

#include <array>
#include <cstddef>

/** The five host parameters by identifier and by position, in plain C++: what the block core,
    the engine's mapping and every set of the five values share. The rest of the table (names,
    choices, ranges) is ParameterInfo's. Never rename an identifier: hosts store them. */
namespace VexoParameters
{
    inline constexpr const char* amount = "amount";
    inline constexpr const char* mode = "mode";
    inline constexpr const char* preset = "preset";
    inline constexpr const char* field = "field";
    inline constexpr const char* range = "range";

    /** Every identifier carries this version hint. */
    inline constexpr int versionHint = 1;

    /** The parameters by position: the order in which the state code repairs them, the order of
        the LV2 plug-in's control ports, and of every set of the five values. A new parameter is
        one more position here and one more row in the table (ParameterInfo.cpp). */
    enum Index : size_t
    {
        amountIndex,
        modeIndex,
        presetIndex,
        fieldIndex,
        rangeIndex,
        numParameters
    };

    /** The identifiers by position. */
    inline constexpr std::array<const char*, numParameters> kStateParameterIds { amount, mode, preset, field, range };

    /** One plain value per parameter, by position: the amount 0..1, a choice its index. */
    using PlainValues = std::array<float, numParameters>;
}
