/*
 * Undo and redo work on whole snapshots of five parameters, not on single changes. beginEdit keeps
 * the state before an edit, and endEdit pushes it only if a value has moved since. undo and redo
 * put the current state on the opposite stack and write the popped one back through the
 * parameters, so the host follows. A newly recorded edit empties the redo stack.
 */
#include "EditHistory.h"

#include "processor/ParameterLayout.h"

#include <cmath>

bool EditHistory::Snapshot::matches (const Snapshot& other) const noexcept
{
    const auto near = [] (float a, float b) { return std::abs (a - b) <= 1.0e-6f; };
    return near (amount, other.amount) && near (mode, other.mode) && near (preset, other.preset)
           && near (field, other.field) && near (range, other.range);
}

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& s) : state (s)
{
    undoStack.reserve (maximumEntries + 1);
    redoStack.reserve (maximumEntries + 1);
}

EditHistory::Snapshot EditHistory::captureSnapshot() const
{
    const auto read = [this] (const char* id) {
        if (auto* p = state.getParameter (id))
            return p->convertFrom0to1 (p->getValue());
        return 0.0f;
    };

    using namespace VexoParameters;
    return { read (amount), read (mode), read (preset), read (field), read (range) };
}

void EditHistory::restoreSnapshot (const Snapshot& s)
{
    using namespace VexoParameters;
    const std::pair<const char*, float> values[] = {
        { amount, s.amount }, { mode, s.mode }, { preset, s.preset }, { field, s.field }, { range, s.range }
    };

    juce::RangedAudioParameter* params[5] {};
    for (size_t i = 0; i < 5; ++i)
        params[i] = state.getParameter (values[i].first);

    // All gestures open before the first write and close after the last, so the five writes
    // overlap as one group; a missing parameter is skipped.
    for (auto* p : params)
        if (p != nullptr)
            p->beginChangeGesture();
    for (size_t i = 0; i < 5; ++i)
        if (auto* p = params[i])
            p->setValueNotifyingHost (p->convertTo0to1 (values[i].second));
    for (auto* p : params)
        if (p != nullptr)
            p->endChangeGesture();

    if (onRestored != nullptr)
        onRestored();
    changed();
}

void EditHistory::pushUndoSnapshot (const Snapshot& s)
{
    // A repeat of the newest entry adds nothing and leaves the redo stack alone.
    if (! undoStack.empty() && undoStack.back().matches (s))
        return;

    if (undoStack.size() >= maximumEntries)
        undoStack.erase (undoStack.begin());

    undoStack.push_back (s);
    redoStack.clear();
    changed();
}

void EditHistory::beginEdit()
{
    // A nested begin keeps the earlier snapshot, and the first endEdit closes the edit.
    if (gestureActive)
        return;

    pendingSnapshot = captureSnapshot();
    gestureActive = true;
}

void EditHistory::endEdit()
{
    if (! gestureActive)
        return;

    gestureActive = false;
    if (! captureSnapshot().matches (pendingSnapshot))
        pushUndoSnapshot (pendingSnapshot);
}

void EditHistory::undo()
{
    if (undoStack.empty())
        return;

    redoStack.push_back (captureSnapshot());
    // Copied, because pop_back destroys the entry.
    const auto target = undoStack.back();
    undoStack.pop_back();
    restoreSnapshot (target);
}

void EditHistory::redo()
{
    if (redoStack.empty())
        return;

    // No limit check is needed: undo moved this entry across, so both stacks together stay within
    // maximumEntries.
    undoStack.push_back (captureSnapshot());
    const auto target = redoStack.back();
    redoStack.pop_back();
    restoreSnapshot (target);
}

void EditHistory::clear()
{
    undoStack.clear();
    redoStack.clear();
    // An edit still open is forgotten, so its endEdit records nothing.
    gestureActive = false;
    changed();
}

void EditHistory::changed()
{
    if (onChanged != nullptr)
        onChanged();
}
