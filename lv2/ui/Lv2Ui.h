#pragma once

#include "EmbeddedEditorWindow.h"
#include "HostDrivenMessageLoop.h"
#include "PortBridge.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>

class VexoAudioProcessor;

/** One open LV2 UI: the editor over a model processor that never processes, embedded in the
    host's window, talking to the DSP only through its control ports. Everything runs on the
    host's UI thread: instantiation, port events, idle calls, options and cleanup. */
class Lv2Ui
{
public:
    /** Fails (returns null) without the host's parent window. */
    static std::unique_ptr<Lv2Ui> create (LV2UI_Write_Function write, LV2UI_Controller controller,
                                          const LV2_Feature* const* features);
    ~Lv2Ui();

    /** The native window to hand to the host. */
    LV2UI_Widget getWidget() const;

    /** ui:portNotification: a control port's value, float protocol only. */
    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

    /** ui:idleInterface: runs the message loop; 0 while the UI stays open. */
    int idle();

    /** opts:interface: reports and takes the scale factor. */
    uint32_t getOptions (LV2_Options_Option* options) const;
    uint32_t setOptions (const LV2_Options_Option* options);

    EmbeddedEditorWindow& getWindow() const noexcept { return *window; }

private:
    Lv2Ui (LV2UI_Write_Function, LV2UI_Controller, const LV2_URID_Map*, const LV2UI_Resize*, const LV2UI_Touch*);
    void open (void* parentWindow, float scaleFactor);
    void reportSize (int width, int height);

    HostDrivenMessageLoop& messageLoop = HostDrivenMessageLoop::get();
    LV2UI_Write_Function writeFunction;
    LV2UI_Controller controller;
    const LV2_URID_Map* map;
    const LV2UI_Resize* resize;
    const LV2UI_Touch* touch;
    LV2_URID scaleFactorUrid = 0, floatUrid = 0;
    float scaleFactor = 1.0f;

    std::unique_ptr<VexoAudioProcessor> model;
    std::unique_ptr<PortBridge> bridge;
    std::unique_ptr<EmbeddedEditorWindow> window;

    JUCE_DECLARE_NON_COPYABLE (Lv2Ui)
};
