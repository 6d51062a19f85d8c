/*
 * Runs the editor as an LV2 UI inside the host's window and carries values between it and the
 * control ports. create() collects the host's features, the constructor maps the URIDs, and open()
 * builds model, bridge and window; the other methods rely on that having happened. Edits leave
 * through the bridge's two callbacks, and port values come in through portEvent(). The destructor,
 * portEvent(), idle() and setOptions() make the calling thread the message thread before they
 * touch the editor.
 */
#include "Lv2Ui.h"

#include "editor/VexoPlugin.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <optional>

namespace
{
    const void* findFeature (const LV2_Feature* const* features, const char* uri)
    {
        // The list ends with a null pointer. A feature present with null data gives the same
        // result as one that is absent.
        if (features != nullptr)
            for (auto* const* f = features; *f != nullptr; ++f)
                if (std::strcmp ((*f)->URI, uri) == 0)
                    return (*f)->data;
        return nullptr;
    }

    /** The host's ui:scaleFactor among its options, when it gives one as a float. */
    std::optional<float> scaleFactorOf (const LV2_Options_Option* options, LV2_URID key, LV2_URID floatType)
    {
        // Key 0 means that the URID was not mapped; it is also the key that ends the option array.
        if (options == nullptr || key == 0)
            return {};

        // Type and size are checked before the value is read as a float, so an entry in another
        // type is passed over.
        for (auto* o = options; o->key != 0; ++o)
            if (o->context == LV2_OPTIONS_INSTANCE && o->subject == 0 && o->key == key && o->type == floatType
                && o->size == sizeof (float) && o->value != nullptr)
                return *static_cast<const float*> (o->value);
        return {};
    }
}

std::unique_ptr<Lv2Ui> Lv2Ui::create (LV2UI_Write_Function write, LV2UI_Controller controller,
                                      const LV2_Feature* const* features)
{
    auto* parent = const_cast<void*> (findFeature (features, LV2_UI__parent));
    if (parent == nullptr)
        return {};

    // The constructor is private, so std::make_unique cannot call it. Map, resize and touch may be
    // null and are tested before use; they are kept as the host's pointers and must stay valid as
    // long as the UI.
    std::unique_ptr<Lv2Ui> ui (new Lv2Ui (write, controller,
                                          static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map)),
                                          static_cast<const LV2UI_Resize*> (findFeature (features, LV2_UI__resize)),
                                          static_cast<const LV2UI_Touch*> (findFeature (features, LV2_UI__touch))));

    // Has to follow the constructor, which maps the URIDs needed to recognise the option. Without
    // a usable one the scale is 1.
    const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));
    ui->open (parent, scaleFactorOf (options, ui->scaleFactorUrid, ui->floatUrid).value_or (1.0f));
    return ui;
}

Lv2Ui::Lv2Ui (LV2UI_Write_Function write, LV2UI_Controller controllerToUse, const LV2_URID_Map* mapToUse,
              const LV2UI_Resize* resizeToUse, const LV2UI_Touch* touchToUse)
    : writeFunction (write),
      controller (controllerToUse),
      map (mapToUse),
      resize (resizeToUse),
      touch (touchToUse)
{
    // Without a map both URIDs stay 0, which turns the scale options off here, in getOptions() and
    // in setOptions().
    if (map != nullptr && map->map != nullptr)
    {
        scaleFactorUrid = map->map (map->handle, LV2_UI__scaleFactor);
        floatUrid = map->map (map->handle, LV2_ATOM__Float);
    }
}

void Lv2Ui::open (void* parentWindow, float scale)
{
    // The model: the processor's parameters, state rules and the editor's binding, never
    // prepared and never processing. The sound is the DSP's, which it reaches by ports alone.
    model = std::make_unique<VexoPlugin>();

    // The bridge is given a reference to the model, so the model is made before it and released
    // after it.
    bridge = std::make_unique<PortBridge> (
        *model,
        [this] (uint32_t port, float value) {
            // Format 0 is LV2's plain float protocol for control ports, the same one portEvent()
            // accepts.
            if (writeFunction != nullptr)
                writeFunction (controller, port, sizeof (float), 0, &value);
        },
        [this] (uint32_t port, bool grabbed) {
            if (touch != nullptr && touch->touch != nullptr)
                touch->touch (touch->handle, port, grabbed);
        });

    std::unique_ptr<juce::AudioProcessorEditor> editor (model->createEditorIfNeeded());
    window = std::make_unique<EmbeddedEditorWindow> (std::move (editor), parentWindow, scale);
    // The window has already sized itself in its constructor, before this callback was set, so the
    // first size is reported by hand below. The scale is read back because the window limits it:
    // 10 becomes 8.
    window->onSizeChanged = [this] (int w, int h) { reportSize (w, h); };
    scaleFactor = window->getScaleFactor();
    reportSize (window->getWidth(), window->getHeight());
}

Lv2Ui::~Lv2Ui()
{
    messageLoop.adoptCallingThread();
    // The editor (inside the window) goes before the model it shows.
    window.reset();
    bridge.reset();
    model.reset();
}

LV2UI_Widget Lv2Ui::getWidget() const { return (LV2UI_Widget) window->getNativeWindow(); }

void Lv2Ui::reportSize (int width, int height)
{
    if (resize != nullptr && resize->ui_resize != nullptr)
        resize->ui_resize (resize->handle, width, height);
}

void Lv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    messageLoop.adoptCallingThread();
    float value;
    // Copied bytewise, so nothing is assumed about the buffer's alignment.
    std::memcpy (&value, buffer, sizeof (float));
    bridge->portEvent (port, value);
}

int Lv2Ui::idle()
{
    messageLoop.dispatchPending();
    // Any other value would tell the host that the UI has closed.
    return 0;
}

uint32_t Lv2Ui::getOptions (LV2_Options_Option* options) const
{
    if (options == nullptr || scaleFactorUrid == 0)
        return LV2_OPTIONS_ERR_UNKNOWN;

    // The result collects flags: an unknown key adds its error, and the entries after it are still
    // answered.
    uint32_t result = LV2_OPTIONS_SUCCESS;
    for (auto* o = options; o->key != 0; ++o)
    {
        if (o->context == LV2_OPTIONS_INSTANCE && o->subject == 0 && o->key == scaleFactorUrid)
        {
            o->type = floatUrid;
            o->size = sizeof (float);
            // Points at the member and not at a copy, so the pointer holds only as long as this
            // UI.
            o->value = &scaleFactor;
        }
        else
        {
            result |= LV2_OPTIONS_ERR_BAD_KEY;
        }
    }
    return result;
}

uint32_t Lv2Ui::setOptions (const LV2_Options_Option* options)
{
    if (options == nullptr)
        return LV2_OPTIONS_ERR_UNKNOWN;

    messageLoop.adoptCallingThread();
    if (const auto scale = scaleFactorOf (options, scaleFactorUrid, floatUrid))
    {
        // Resizes the window, which reports its new size to the host through onSizeChanged. The
        // member then takes the limited value, so that 0.1 is reported as 0.25.
        window->setScaleFactor (*scale);
        scaleFactor = window->getScaleFactor();
    }
    return LV2_OPTIONS_SUCCESS;
}
