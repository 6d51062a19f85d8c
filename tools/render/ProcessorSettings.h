#pragma once

#include "RenderOptions.h"

class VexoAudioProcessor;
class PendingFile;

/** The command line's settings on the processor, through its own parameters and state code. */
namespace ProcessorSettings
{
    /** Loads --state, then the preset (with its suggested mode, field and range), then any
        mode, field, range and constant amount given. Returns an empty string or the error. */
    juce::String apply (VexoAudioProcessor& processor, const RenderOptions& options);

    /** The amount the parameter holds now. */
    float getAmount (VexoAudioProcessor& processor);

    /** The processor's state blob, written into the file (not yet committed). */
    void writeState (VexoAudioProcessor& processor, PendingFile& file);

    /** "preset Sub Rise | mode Hard | field Mono | range Low | block 512 | source". */
    juce::String describe (VexoAudioProcessor& processor, const juce::String& sourceName, int blockSize);
}
