// The UI binary's one entry point: the descriptor of the editor as an LV2 UI (ui:X11UI) and
// the extension data the host asks it for.

#include "Lv2Settings.h"
#include "Lv2Ui.h"

#include <cstring>

namespace
{
    // Valid only for a handle that instantiate returned and cleanup has not yet deleted, as the
    // cast checks nothing.
    Lv2Ui* uiOf (LV2UI_Handle handle) { return static_cast<Lv2Ui*> (handle); }

    LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char* /*pluginUri*/, const char* /*bundlePath*/,
                              LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                              const LV2_Feature* const* features)
    {
        // Tested before create, so no editor or window is built when there is nowhere to report
        // it.
        if (widget == nullptr)
            return nullptr;

        auto ui = Lv2Ui::create (write, controller, features);
        // Without the host's parent window create gives null, and a null handle tells the host
        // that the UI did not open.
        if (ui == nullptr)
            return nullptr;

        *widget = ui->getWidget();
        // From here the host owns the UI through the handle, until it calls cleanup.
        return ui.release();
    }

    void cleanup (LV2UI_Handle handle) { delete uiOf (handle); }

    void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
    {
        uiOf (handle)->portEvent (port, bufferSize, format, buffer);
    }

    int idle (LV2UI_Handle handle) { return uiOf (handle)->idle(); }

    // The options interface is shared with DSP plug-ins, hence LV2_Handle; both handle types are
    // void pointers, so uiOf takes either.
    uint32_t getOptions (LV2_Handle handle, LV2_Options_Option* options)
    {
        return uiOf (handle)->getOptions (options);
    }

    uint32_t setOptions (LV2_Handle handle, const LV2_Options_Option* options)
    {
        return uiOf (handle)->setOptions (options);
    }

    const void* extensionData (const char* uri)
    {
        // Static, because the host keeps using the returned pointer after this call.
        static const LV2UI_Idle_Interface idleInterface { idle };
        static const LV2_Options_Interface optionsInterface { getOptions, setOptions };

        if (uri == nullptr)
            return nullptr;
        if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
            return &idleInterface;
        if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
            return &optionsInterface;
        return nullptr;
    }
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    // The plug-in's URI from the build settings, and "#ui".
    static const LV2UI_Descriptor descriptor { Lv2Settings::uiUri, instantiate, cleanup, portEvent, extensionData };
    // Hosts count up from 0 until they get null, so index 1 ends the list.
    return index == 0 ? &descriptor : nullptr;
}
