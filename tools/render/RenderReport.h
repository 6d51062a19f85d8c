#pragma once

#include "Renderer.h"

/** A finished render as one line of JSON for --json: input (null for the demo), output,
    settings, duration and the loudness figures. Levels are rounded to hundredths of a dB;
    a level of a silent output (minus infinity) is null. */
namespace RenderReport
{
    juce::String toJson (const Renderer::Report& report);
}
