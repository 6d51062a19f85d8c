/*
 * Turns a finished render's report into a single JSON object, passing each loudness figure through
 * one helper that makes it fit for JSON.
 */
#include "RenderReport.h"

#include <cmath>

namespace
{
    juce::var level (double db)
    {
        // JSON has no infinity or NaN, so those become a void var, written as null; -14.237
        // becomes -14.24.
        return std::isfinite (db) ? juce::var (std::round (db * 100.0) / 100.0) : juce::var();
    }
}

juce::String RenderReport::toJson (const Renderer::Report& report)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("input", report.input.isNotEmpty() ? juce::var (report.input) : juce::var());
    object->setProperty ("output", report.output.isNotEmpty() ? juce::var (report.output) : juce::var());
    object->setProperty ("settings", report.settings);
    object->setProperty ("duration_seconds", std::round (report.durationSeconds * 1.0e6) / 1.0e6);

    // Without metering these keys are absent, not null.
    if (report.loudness.has_value())
    {
        const auto& f = *report.loudness;
        object->setProperty ("sample_peak_dbfs", level (f.samplePeakDb));
        object->setProperty ("true_peak_dbtp", level (f.truePeakDb));
        object->setProperty ("integrated_lufs", level (f.integratedLufs));
        object->setProperty ("max_short_term_lufs", level (f.maxShortTermLufs));
        object->setProperty ("loudness_range_lu", level (f.loudnessRangeLu));
    }
    // The var takes ownership of the reference-counted object; true keeps the text on one line.
    return juce::JSON::toString (juce::var (object), true);
}
