/*
 * Loads a plug-in binary, creates one instance of it and drives that through the LV2 C interface.
 * The constructor fills the URID features before instantiating, since the plug-in may call back
 * into map() and unmap() from then on; a failed step leaves handle null, which isLoaded() reports
 * and the other calls rely on. Audio goes through process() to run(), which connects ports 0 to 3
 * anew at each call, while ports 4 to 9 stay on the controls array. State goes through callbacks
 * that turn URIDs into URI strings, so saved properties can be restored into another instance with
 * its own numbering.
 */
#include "Lv2Instance.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace
{
    LV2_URID mapUri (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Lv2Instance*> (h)->map (uri); }

    const char* unmapUri (LV2_URID_Unmap_Handle h, LV2_URID urid)
    {
        // unmap() returns a temporary string, so its text is kept here for the caller; the next
        // call on the same thread overwrites it.
        static thread_local std::string text;
        text = static_cast<Lv2Instance*> (h)->unmap (urid);
        return text.c_str();
    }

    struct SaveContext
    {
        Lv2Instance* host;
        std::map<std::string, Lv2Instance::Stored>* out;
    };

    LV2_State_Status storeProperty (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto* c = static_cast<SaveContext*> (h);
        // The bytes are copied because the plug-in's buffer need not outlive this call. A key
        // stored twice keeps its last value.
        const auto* bytes = static_cast<const char*> (value);
        (*c->out)[c->host->unmap (key)] = { c->host->unmap (type), std::vector<char> (bytes, bytes + size) };
        return LV2_STATE_SUCCESS;
    }

    struct RestoreContext
    {
        Lv2Instance* host;
        const std::map<std::string, Lv2Instance::Stored>* in;
    };

    const void* retrieveProperty (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto* c = static_cast<RestoreContext*> (h);
        const auto it = c->in->find (c->host->unmap (key));
        if (it == c->in->end())
            return nullptr;

        *size = it->second.bytes.size();
        *type = c->host->map (it->second.type);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // Points into the caller's map, which stays alive for the whole restore() call.
        return it->second.bytes.data();
    }
}

Lv2Instance::Lv2Instance (double sampleRate, bool withUridMap)
{
    uris.emplace_back(); // URID 0 is no URI
    // The features hold this object's address, so it must stay where it was built.
    uridMap = { this, mapUri };
    uridUnmap = { this, unmapUri };
    mapFeature = { LV2_URID__map, &uridMap };
    unmapFeature = { LV2_URID__unmap, &uridUnmap };

    library = dlopen (VEXO_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;

    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
    descriptor = entry != nullptr ? entry (0) : nullptr;
    if (descriptor == nullptr)
        return;

    const LV2_Feature* withMap[] = { &mapFeature, &unmapFeature, nullptr };
    const LV2_Feature* without[] = { nullptr };
    handle = descriptor->instantiate (descriptor, sampleRate, VEXO_LV2_BUNDLE_PATH, withUridMap ? withMap : without);
    if (handle == nullptr)
        return;

    // If null, save() returns an empty map and restore() LV2_STATE_ERR_NO_FEATURE.
    state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));

    // The published defaults: every parameter 0, the effect enabled.
    controls.fill (0.0f);
    controls[9] = 1.0f;
    for (uint32_t port = 4; port < 10; ++port)
        descriptor->connect_port (handle, port, &controls[port]);
}

Lv2Instance::~Lv2Instance()
{
    if (handle != nullptr)
        descriptor->cleanup (handle);
    // The library goes last: cleanup() is code inside it.
    if (library != nullptr)
        dlclose (library);
}

void Lv2Instance::activate()
{
    if (descriptor->activate != nullptr)
        descriptor->activate (handle);
}

void Lv2Instance::run (const float* inL, const float* inR, float* outL, float* outR, uint32_t numSamples)
{
    descriptor->connect_port (handle, 0, const_cast<float*> (inL));
    descriptor->connect_port (handle, 1, const_cast<float*> (inR));
    descriptor->connect_port (handle, 2, outL);
    descriptor->connect_port (handle, 3, outR);
    descriptor->run (handle, numSamples);
}

void Lv2Instance::process (std::vector<float>& left, std::vector<float>& right, uint32_t blockSize)
{
    for (size_t start = 0; start < left.size(); start += blockSize)
    {
        // The last call takes the rest: 1000 frames at blockSize 300 run as 300, 300, 300 and 100.
        // The right channel must be at least as long as the left, and blockSize above 0.
        const auto n = (uint32_t) std::min<size_t> (blockSize, left.size() - start);
        run (left.data() + start, right.data() + start, left.data() + start, right.data() + start, n);
    }
}

std::map<std::string, Lv2Instance::Stored> Lv2Instance::save()
{
    std::map<std::string, Stored> out;
    SaveContext c { this, &out };
    if (state != nullptr)
        state->save (handle, storeProperty, &c, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    return out;
}

LV2_State_Status Lv2Instance::restore (const std::map<std::string, Stored>& properties)
{
    RestoreContext c { this, &properties };
    return state != nullptr ? state->restore (handle, retrieveProperty, &c, 0, nullptr) : LV2_STATE_ERR_NO_FEATURE;
}

LV2_URID Lv2Instance::map (const std::string& uri)
{
    // The index is the URID. Entries are not removed, so a URID stays valid for the instance's
    // lifetime.
    const auto it = std::find (uris.begin(), uris.end(), uri);
    if (it != uris.end())
        return (LV2_URID) (it - uris.begin());

    uris.push_back (uri);
    return (LV2_URID) (uris.size() - 1);
}

std::string Lv2Instance::unmap (LV2_URID urid) const { return urid < uris.size() ? uris[urid] : std::string(); }
