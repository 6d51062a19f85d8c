#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The state blob every format saves: the parameter tree ("PARAMETERS", one "PARAM" child with
    "id" and "value" per parameter) as single-line XML inside the framework's binary wrapper for
    XML, with "stateSchema" and "presetId" on the root. A blob is either adopted whole after
    repair or ignored whole; it is never partly applied. Needs only juce_core and
    juce_data_structures, so the LV2 plug-in reads and writes the same bytes as the processor. */
namespace StateBlob
{
    /** Blobs larger than this are ignored whole. */
    constexpr int maximumSize = 1048576;

    /** The parameter tree's type, also the blob's root tag. */
    extern const juce::Identifier stateType;

    /** Writes the blob of a parameter tree into the block (replacing its contents); false, with
        the block untouched, when the tree is not valid. */
    bool write (const juce::ValueTree& state, juce::MemoryBlock& destData);

    /** The repaired parameter tree of a blob: every one of the five parameters present, finite,
        in range and snapped, the preset found by its name; anything else the blob carried kept.
        An invalid tree when the blob is ignored: too large, not ours, a schema we do not know,
        XML that could harm the parser, or a tree that would not save as a readable blob again. */
    juce::ValueTree read (const void* data, int sizeInBytes);

    /** The plain value of a parameter child ("value"), or the parameter's default when the tree
        has no such child. */
    float getValue (const juce::ValueTree& state, const juce::String& id);

    /** Sets a parameter child's "value", appending the child when the tree has none. */
    void setValue (juce::ValueTree& state, const juce::String& id, float value);
}
