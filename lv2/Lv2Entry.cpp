// The plug-in's entry point: the descriptor a host finds by the URI, and the C callbacks that
// hand each call to the instance. Nothing here may throw into the host.

#include "Lv2Plugin.h"
#include "Lv2Settings.h"

#include <string_view>

namespace
{
    Lv2Plugin* plugin (LV2_Handle handle) { return static_cast<Lv2Plugin*> (handle); }

    /** The call's result, or the fallback when it throws: an exception must not reach the host. */
    template <typename Result, typename Call>
    Result unlessThrown (Result fallback, Call&& call) noexcept
    {
        try
        {
            return call();
        }
        catch (...)
        {
            return fallback;
        }
    }

    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
    {
        return unlessThrown<LV2_Handle> (nullptr, [&] { return new Lv2Plugin (sampleRate, features); });
    }

    void connectPort (LV2_Handle h, uint32_t port, void* data) { plugin (h)->connectPort (port, data); }
    void activate (LV2_Handle h) { plugin (h)->activate(); }
    void run (LV2_Handle h, uint32_t numSamples) { plugin (h)->run (numSamples); }
    void deactivate (LV2_Handle h) { plugin (h)->deactivate(); }
    void cleanup (LV2_Handle h) { delete plugin (h); }

    LV2_State_Status save (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                           const LV2_Feature* const* features)
    {
        return unlessThrown (LV2_STATE_ERR_UNKNOWN, [&] { return plugin (h)->save (store, handle, flags, features); });
    }

    LV2_State_Status restore (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags,
                              const LV2_Feature* const* features)
    {
        return unlessThrown (LV2_STATE_ERR_UNKNOWN, [&] { return plugin (h)->restore (retrieve, handle, flags, features); });
    }

    const LV2_State_Interface stateInterface { save, restore };

    const void* extensionData (const char* uri)
    {
        if (uri != nullptr && std::string_view (uri) == LV2_STATE__interface)
            return &stateInterface;

        return nullptr;
    }

    const LV2_Descriptor descriptor { Lv2Settings::uri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData };
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
