#include "Lv2Plugin.h"

#include "Lv2Settings.h"
#include "processor/EngineParameters.h"
#include "processor/ParameterInfo.h"
#include "processor/StateBlob.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    /** The framework's base64 text ("size.data"), decoded only when its stated size is one a
        blob may have: the framework's decoder would allocate whatever size the text claims. */
    bool decodeLegacyText (const char* text, size_t length, juce::MemoryBlock& blob)
    {
        const auto* end = std::find (text, text + length, '\0');
        const auto* dot = std::find (text, end, '.');
        if (dot == end || dot == text || dot - text > 8)
            return false;

        size_t stated = 0;
        for (const auto* c = text; c != dot; ++c)
        {
            if (*c < '0' || *c > '9')
                return false;
            stated = stated * 10 + (size_t) (*c - '0');
        }

        if (stated > (size_t) StateBlob::maximumSize)
            return false;

        return blob.fromBase64Encoding (juce::String::fromUTF8 (text, (int) (end - text)));
    }
}

//==============================================================================
Lv2Plugin::Lv2Plugin (double sampleRate, const LV2_Feature* const* features)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, LV2_URID__map) == 0)
            map = static_cast<LV2_URID_Map*> ((*f)->data);

    if (map != nullptr)
    {
        chunkType = map->map (map->handle, LV2_ATOM__Chunk);
        stringType = map->map (map->handle, LV2_ATOM__String);
        stateUrid = map->map (map->handle, stateKey().toRawUTF8());
        legacyStateUrid = map->map (map->handle, legacyStateKey().toRawUTF8());
    }

    core.prepare (sampleRate, 2);
    core.requestReset();
}

juce::String Lv2Plugin::stateKey() { return juce::String (Lv2Settings::uri) + "#state"; }
juce::String Lv2Plugin::legacyStateKey() { return juce::String (Lv2Settings::uri) + ":StateString"; }

void Lv2Plugin::connectPort (uint32_t port, void* data) noexcept
{
    if (port < Lv2Ports::count)
        ports[port] = data;
}

void Lv2Plugin::activate() noexcept { core.requestReset(); }

void Lv2Plugin::deactivate() noexcept { core.requestReset(); }

float Lv2Plugin::readPort (uint32_t port, float fallback) const noexcept
{
    const auto* value = static_cast<const float*> (ports[port]);
    return value != nullptr ? *value : fallback;
}

VexoParameters::PlainValues Lv2Plugin::readParameters() const noexcept
{
    VexoParameters::PlainValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = readPort (Lv2Ports::firstParameter + (uint32_t) i, legal.defaults[i]);
    return legal.toLegalValues (values);
}

void Lv2Plugin::run (uint32_t numSamples) noexcept
{
    const auto* inLeft = static_cast<const float*> (ports[Lv2Ports::inL]);
    const auto* inRight = static_cast<const float*> (ports[Lv2Ports::inR]);
    auto* left = static_cast<float*> (ports[Lv2Ports::outL]);
    auto* right = static_cast<float*> (ports[Lv2Ports::outR]);
    if (inLeft == nullptr || inRight == nullptr || left == nullptr || right == nullptr)
        return;

    // Inputs and outputs may share memory; the block is processed in the outputs.
    if (left != inLeft)
        std::copy_n (inLeft, numSamples, left);
    if (right != inRight)
        std::copy_n (inRight, numSamples, right);

    // The values as the processor's parameters would hold them, read by its mapping. A toggle is
    // off at zero and below; anything else, NaN included, leaves the effect on.
    const auto values = EngineParameters::fromPlainValues (readParameters());
    const bool effectOn = ! (readPort (Lv2Ports::enabled, 1.0f) <= 0.0f);

    float* const channels[] = { left, right };
    core.process (channels, 2, (int) std::min<uint32_t> (numSamples, (uint32_t) std::numeric_limits<int>::max()), values, effectOn);
}

//==============================================================================
juce::MemoryBlock Lv2Plugin::createStateBlob() const
{
    // The five values are the ports' (the host's record), as the parameters can hold them. A
    // fresh tree lists them as the processor's parameter tree does, by identifier, so both
    // formats save the same bytes for the same values.
    auto tree = adopted.isValid() ? adopted.createCopy() : juce::ValueTree (StateBlob::stateType);

    std::array<size_t, VexoParameters::numParameters> order {};
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort (order.begin(), order.end(), [] (size_t a, size_t b) { return std::strcmp (VexoParameters::kStateParameterIds[a], VexoParameters::kStateParameterIds[b]) < 0; });

    const auto values = readParameters();
    for (const auto i : order)
        StateBlob::setValue (tree, VexoParameters::kStateParameterIds[i], values[i]);

    juce::MemoryBlock blob;
    StateBlob::write (tree, blob);
    return blob;
}

LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
{
    if (map == nullptr || store == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    const auto blob = createStateBlob();
    if (blob.isEmpty())
        return LV2_STATE_ERR_UNKNOWN;

    return store (handle, stateUrid, blob.getData(), blob.getSize(), chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
{
    if (map == nullptr || retrieve == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0, flags = 0;
    juce::ValueTree tree;

    if (const void* data = retrieve (handle, stateUrid, &size, &type, &flags))
    {
        if (type == chunkType && size <= (size_t) StateBlob::maximumSize)
            tree = StateBlob::read (data, (int) size);
    }
    else if (const void* text = retrieve (handle, legacyStateUrid, &size, &type, &flags))
    {
        // A session saved with the framework's LV2 wrapper of this plug-in: the same blob, as text.
        juce::MemoryBlock blob;
        if (type == stringType && size <= (size_t) StateBlob::maximumSize * 2
            && decodeLegacyText (static_cast<const char*> (text), size, blob) && blob.getSize() <= (size_t) StateBlob::maximumSize)
            tree = StateBlob::read (blob.getData(), (int) blob.getSize());
    }

    // A blob that is not adopted leaves everything as it was; the host is told nothing.
    if (tree.isValid())
    {
        adopted = tree;
        core.requestReset();
    }

    return LV2_STATE_SUCCESS;
}
