#pragma once

// The smallest LV2 UI host that shows the whole contract of the UI binary: it loads Vexo1_ui.so
// with dlopen as hosts do, gives it an X window of its own as ui:parent, drives it only through
// the idle interface, and records everything the UI tells the host: port writes, gestures
// (ui:touch) and sizes (ui:resize). Options carry a scale factor. One thread, the test's own.

#include "tests/support/PortCall.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Lv2UiHost
{
public:
    /** Loads the binary and opens the parent window; isLoaded() tells whether both worked. */
    Lv2UiHost (const juce::File& uiBinary, const juce::String& uiUri);
    ~Lv2UiHost();

    bool isLoaded() const { return descriptor != nullptr && parent != 0; }
    juce::String loadError() const { return error; }

    /** Instantiates the UI in the parent window with this scale factor (0: no options given);
        without the parent feature when withParent is false, as a host that cannot embed. */
    bool open (float scaleFactor, bool withParent = true);
    void close();

    void portEvent (uint32_t port, float value);
    /** Sends a new scale factor through the UI's options interface; false when it has none. */
    bool setScaleFactor (float scale);

    /** Calls idle, then checks the condition, until it holds (at most timeoutMs); true if it held. */
    bool idleUntil (const std::function<bool()>& condition, int timeoutMs);

    std::vector<PortCall> calls;
    std::vector<std::pair<int, int>> sizes;
    /** The UI's X window, as it handed it to the host. */
    unsigned long getWidgetWindow() const { return (unsigned long) (uintptr_t) widget; }
    bool hasIdleInterface() const { return idleInterface != nullptr; }

private:
    static uint32_t mapUri (LV2_URID_Map_Handle, const char* uri);
    static void writePort (LV2UI_Controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    static int resize (LV2UI_Feature_Handle, int width, int height);
    static void touch (LV2UI_Feature_Handle, uint32_t port, bool grabbed);

    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    juce::String error;
    // Xlib's Display and Window, kept opaque here: its macros clash with the framework's names.
    void* display = nullptr;
    unsigned long parent = 0;

    std::map<std::string, uint32_t> urids;
    LV2_URID_Map map { this, mapUri };
    LV2UI_Resize resizeFeature { this, resize };
    LV2UI_Touch touchFeature { this, touch };
    float scale = 1.0f;
    std::vector<LV2_Options_Option> options;

    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    const LV2_Options_Interface* optionsInterface = nullptr;
};
