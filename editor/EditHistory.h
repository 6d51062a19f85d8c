#pragma once

#include "processor/ParameterIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The editor's undo and redo history: two stacks of whole parameter snapshots. One entry per
    user edit (a knob drag, a cell click, a preset step, Init); host changes and undo and redo
    themselves are never recorded. Message thread only. */
class EditHistory
{
public:
    /** Every parameter's plain value, by position: amount 0..1, then the choice indices. */
    struct Snapshot
    {
        VexoParameters::PlainValues values {};

        float operator[] (VexoParameters::Index i) const noexcept { return values[i]; }
        float& operator[] (VexoParameters::Index i) noexcept { return values[i]; }

        /** Equal when every value differs by no more than 1e-6. */
        bool matches (const Snapshot& other) const noexcept;
    };

    /** Undo and redo together never hold more than this many entries. */
    static constexpr size_t maximumEntries = 50;

    explicit EditHistory (juce::AudioProcessorValueTreeState& state);

    /** The parameters' current plain values; an unknown parameter reads 0. */
    Snapshot captureSnapshot() const;

    /** Writes every value, each inside a host gesture (all begun, all set, all ended, in the
        parameters' order: amount, mode, preset, field, range), then calls onRestored. */
    void restoreSnapshot (const Snapshot& snapshot);

    /** Records one entry unless it equals the newest one; empties the redo stack. */
    void pushUndoSnapshot (const Snapshot& snapshot);

    /** Begin and end of one user edit: the state before it is recorded when the edit changed
        anything. A second begin inside an open edit is ignored. */
    void beginEdit();
    void endEdit();

    void undo();
    void redo();

    /** Forgets everything (a host restored the plug-in's state); the parameters stay. */
    void clear();

    bool canUndo() const noexcept { return ! undoStack.empty(); }
    bool canRedo() const noexcept { return ! redoStack.empty(); }
    bool isEditOpen() const noexcept { return gestureActive; }

    /** After a snapshot was written to the parameters: the owner refreshes its controls. */
    std::function<void()> onRestored;
    /** After canUndo or canRedo may have changed. */
    std::function<void()> onChanged;

private:
    juce::AudioProcessorValueTreeState& state;
    std::vector<Snapshot> undoStack, redoStack;
    Snapshot pendingSnapshot;
    bool gestureActive = false;

    void changed();

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};
