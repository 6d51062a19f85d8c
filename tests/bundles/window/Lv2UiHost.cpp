/*
 * Loads an LV2 UI library, instantiates its UI inside a plain X window and plays the host's part
 * from the calling thread. The constructor gets the descriptor and the parent window, open()
 * builds the feature list and creates the instance, and idleUntil() then lets the UI work. The
 * static callbacks receive this object as their handle, so what the UI reports lands in calls and
 * sizes. A UI has to be open before portEvent().
 */
#include "Lv2UiHost.h"

#include "HostXErrors.h"

#include "support/PollUntil.h"

#include <lv2/atom/atom.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
    Display* xDisplay (void* d) { return static_cast<Display*> (d); }
}

Lv2UiHost::Lv2UiHost (const juce::File& uiBinary, const juce::String& uiUri)
{
    // RTLD_NOW resolves the functions at load, so a missing one fails here with a dlerror() text
    // and not in the middle of a test.
    library = dlopen (uiBinary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = dlerror();
        return;
    }

    using DescriptorFunction = const LV2UI_Descriptor* (*) (uint32_t);
    const auto function = reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
    // Indices run until the library returns null. Without the entry point the loop is skipped, and
    // descriptor stays null for the check below.
    for (uint32_t i = 0; function != nullptr && function (i) != nullptr; ++i)
        if (uiUri == function (i)->URI)
            descriptor = function (i);
    if (descriptor == nullptr)
        error = "no UI " + uiUri + " in " + uiBinary.getFullPathName();

    HostXErrors::tolerate();
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // The host's own window, larger than the UI, at the screen's top-left corner.
    auto* x = xDisplay (display);
    parent = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 1100, 700, 0, 0, 0x202020);
    XMapWindow (x, parent);
    // Waits until the server has handled both requests, so the window exists before its id is
    // handed to the UI.
    XSync (x, False);
}

Lv2UiHost::~Lv2UiHost()
{
    // The UI goes first: its cleanup code lives in the library, and its window was given this
    // parent.
    close();
    if (display != nullptr)
    {
        if (parent != 0)
            XDestroyWindow (xDisplay (display), parent);
        XCloseDisplay (xDisplay (display));
    }
    if (library != nullptr)
        dlclose (library);
}

bool Lv2UiHost::open (float scaleFactor, bool withParent)
{
    scale = scaleFactor;
    options.clear();
    // The option holds a pointer to the member scale, not to the parameter, so it stays valid
    // after open() returns.
    if (scaleFactor > 0.0f)
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, mapUri (this, LV2_UI__scaleFactor), sizeof (float),
                             mapUri (this, LV2_ATOM__Float), &scale });
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    const LV2_Feature parentFeature { LV2_UI__parent, (void*) (uintptr_t) parent };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature resizeFeatureEntry { LV2_UI__resize, &resizeFeature };
    const LV2_Feature touchFeatureEntry { LV2_UI__touch, &touchFeature };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    // The parent comes last because a null ends the list: without it the list just stops one entry
    // sooner.
    const LV2_Feature* features[] { &mapFeature, &resizeFeatureEntry, &touchFeatureEntry, &optionsFeature,
                                    &idleFeature, withParent ? &parentFeature : nullptr, nullptr };

    handle = descriptor->instantiate (descriptor, VEXO_LV2_URI, "", writePort, this, &widget, features);
    if (handle == nullptr)
        return false;

    idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
    optionsInterface = static_cast<const LV2_Options_Interface*> (descriptor->extension_data (LV2_OPTIONS__interface));
    return true;
}

void Lv2UiHost::close()
{
    if (handle != nullptr)
        descriptor->cleanup (handle);
    handle = nullptr;
    widget = nullptr;
}

void Lv2UiHost::portEvent (uint32_t port, float value)
{
    descriptor->port_event (handle, port, sizeof (float), 0, &value);
}

bool Lv2UiHost::setScaleFactor (float newScale)
{
    if (optionsInterface == nullptr)
        return false;

    scale = newScale;
    const LV2_Options_Option changed[] { { LV2_OPTIONS_INSTANCE, 0, mapUri (this, LV2_UI__scaleFactor), sizeof (float),
                                           mapUri (this, LV2_ATOM__Float), &scale },
                                         { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    return optionsInterface->set (handle, changed) == LV2_OPTIONS_SUCCESS;
}

bool Lv2UiHost::idleUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return TestSupport::pollUntil (
        [&] {
            // Idle runs before the condition, so each check sees what that call has just caused.
            if (idleInterface != nullptr && handle != nullptr)
                idleInterface->idle (handle);
            return condition();
        },
        timeoutMs);
}

uint32_t Lv2UiHost::mapUri (LV2_URID_Map_Handle h, const char* uri)
{
    auto& table = static_cast<Lv2UiHost*> (h)->urids;
    // Ids count from 1, as 0 is LV2's "no URID". A known URI keeps its id, since emplace leaves an
    // existing entry alone.
    return table.emplace (uri, (uint32_t) table.size() + 1).first->second;
}

void Lv2UiHost::writePort (LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    // Protocol 0 means a plain float; anything else is ignored.
    if (protocol == 0 && size == sizeof (float))
        static_cast<Lv2UiHost*> (c)->calls.push_back ({ PortCall::Kind::write, port, *static_cast<const float*> (buffer) });
}

int Lv2UiHost::resize (LV2UI_Feature_Handle h, int width, int height)
{
    // Only recorded: the parent window keeps its 1100 by 700, enough for 960 by 540 at scale 2.
    static_cast<Lv2UiHost*> (h)->sizes.emplace_back (width, height);
    return 0;
}

void Lv2UiHost::touch (LV2UI_Feature_Handle h, uint32_t port, bool grabbed)
{
    static_cast<Lv2UiHost*> (h)->calls.push_back ({ grabbed ? PortCall::Kind::grab : PortCall::Kind::release, port, 0.0f });
}
