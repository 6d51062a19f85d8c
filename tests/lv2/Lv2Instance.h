#pragma once

// The built LV2 DSP binary loaded as a plain host loads it: dlopen, lv2_descriptor, a URID map,
// one instance with every port connected to buffers owned here, and the state interface driven
// through store and retrieve callbacks.

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Lv2Instance
{
public:
    /** Loads VEXO_LV2_BINARY and instantiates it (with a URID map unless told not to). */
    explicit Lv2Instance (double sampleRate, bool withUridMap = true);
    ~Lv2Instance();

    bool isLoaded() const noexcept { return handle != nullptr; }
    const LV2_Descriptor* getDescriptor() const noexcept { return descriptor; }

    /** The value the host holds in a control port (index as published). */
    float& control (uint32_t port) { return controls.at (port); }

    void activate();

    /** Runs the stereo buffers through in place, in calls of at most blockSize frames. */
    void process (std::vector<float>& left, std::vector<float>& right, uint32_t blockSize);

    /** One run() call on separate input and output buffers. */
    void run (const float* inL, const float* inR, float* outL, float* outR, uint32_t numSamples);

    /** What save() stores: key URI to (type URI, bytes). */
    struct Stored
    {
        std::string type;
        std::vector<char> bytes;
    };
    std::map<std::string, Stored> save();

    /** restore() offered these properties; returns the plug-in's status. */
    LV2_State_Status restore (const std::map<std::string, Stored>& properties);

    LV2_URID map (const std::string& uri);
    std::string unmap (LV2_URID urid) const;

private:
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    const LV2_State_Interface* state = nullptr;

    std::vector<std::string> uris;
    LV2_URID_Map uridMap {};
    LV2_URID_Unmap uridUnmap {};
    LV2_Feature mapFeature {}, unmapFeature {};

    std::array<float, 10> controls {};
};
