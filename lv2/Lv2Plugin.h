#pragma once

#include "Lv2Ports.h"
#include "processor/BlockCore.h"
#include "processor/ParameterInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>

/** One instance of the LV2 plug-in: the engine run from the host's ports, framed as the processor
    frames a block, a click-free bypass, and the state blob the other formats save.

    The control ports are the host's record of the five parameters: run() reads them at every
    call through the processor's own mapping (EngineParameters), so a value between indices, out
    of range or not finite runs as it would in the other formats. The state holds the same
    versioned blob; what a restored blob carries beyond the five values is kept and saved again. */
class Lv2Plugin
{
public:
    Lv2Plugin (double sampleRate, const LV2_Feature* const* features);

    void connectPort (uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void run (uint32_t numSamples) noexcept;
    void deactivate() noexcept;

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                           const LV2_Feature* const* features);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags,
                              const LV2_Feature* const* features);

    /** The blob save() would store now, from the control ports' values (tests, tools). */
    juce::MemoryBlock createStateBlob() const;

    /** The key under which the blob is stored, and the one the framework's wrapper used. */
    static juce::String stateKey();
    static juce::String legacyStateKey();

private:
    /** The block as every format frames it; activate() and an adopted restore ask it for a reset. */
    BlockCore core;
    std::array<void*, Lv2Ports::count> ports {};

    /** Each parameter port's range and default, taken once: run() holds a port's value as the
        parameter would hold a host's value before the processor's mapping reads it. */
    const VexoParameters::LegalRanges legal;

    LV2_URID_Map* map = nullptr;
    LV2_URID chunkType = 0, stringType = 0, stateUrid = 0, legacyStateUrid = 0;

    /** The last adopted state tree (never touched by run()). */
    juce::ValueTree adopted;

    float readPort (uint32_t port, float fallback) const noexcept;
    /** The parameter ports' values as the parameters would hold them; a port not connected
        reads as the default. */
    VexoParameters::PlainValues readParameters() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (Lv2Plugin)
};
