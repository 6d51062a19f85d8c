#pragma once

#include <cstdint>

/** What an LV2 UI tells its host about one control port: a value written to it, or a gesture on
    it grabbed or let go (ui:touch). Recorded in order by the tests that stand in for a host. */
struct PortCall
{
    enum class Kind
    {
        write,
        grab,
        release
    } kind;
    uint32_t port;
    float value; // written values only
};
