#pragma once

#include <juce_core/juce_core.h>

/** The UI's Turtle data (ui.ttl), written at build time from the plug-in's URI and the parameter
    table: the features the editor needs or uses, its extension data, and a port notification for
    each parameter's control port. */
namespace Lv2UiTurtle
{
    juce::String ui (const juce::String& pluginUri);
}
