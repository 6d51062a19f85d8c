/*
 * Keeps undo and redo as whole parameter snapshots: an edit captures the values when it begins,
 * compares them when it ends and records the earlier set if something moved. Undo and redo each
 * swap one entry for the current values and move it to the other stack, so the total stays the
 * same and the cap is checked only when a new entry is recorded. Writing a snapshot back ends with
 * the owner's two callbacks.
 */
#include "EditHistory.h"

#include "processor/ParameterLayout.h"

#include <cmath>

bool EditHistory::Snapshot::matches (const Snapshot& other) const noexcept
{
    // The negated <= also makes a NaN count as a difference, since comparisons with NaN are false.
    for (size_t i = 0; i < values.size(); ++i)
        if (! (std::abs (values[i] - other.values[i]) <= 1.0e-6f))
            return false;
    return true;
}

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& s) : state (s)
{
    undoStack.reserve (maximumEntries + 1);
    redoStack.reserve (maximumEntries + 1);
}

EditHistory::Snapshot EditHistory::captureSnapshot() const
{
    Snapshot s;
    for (size_t i = 0; i < s.values.size(); ++i)
        if (auto* p = state.getParameter (VexoParameters::kStateParameterIds[i]))
            s.values[i] = p->convertFrom0to1 (p->getValue());
    return s;
}

void EditHistory::restoreSnapshot (const Snapshot& s)
{
    std::array<juce::RangedAudioParameter*, VexoParameters::numParameters> params {};
    for (size_t i = 0; i < params.size(); ++i)
        params[i] = state.getParameter (VexoParameters::kStateParameterIds[i]);

    for (auto* p : params)
        if (p != nullptr)
            p->beginChangeGesture();
    for (size_t i = 0; i < params.size(); ++i)
        if (auto* p = params[i])
            p->setValueNotifyingHost (p->convertTo0to1 (s.values[i]));
    for (auto* p : params)
        if (p != nullptr)
            p->endChangeGesture();

    if (onRestored != nullptr)
        onRestored();
    changed();
}

void EditHistory::pushUndoSnapshot (const Snapshot& s)
{
    if (! undoStack.empty() && undoStack.back().matches (s))
        return;

    // The redo stack is emptied below, so capping this one caps both: at 50 entries the oldest
    // goes, 49 remain and the new one makes 50 again.
    if (undoStack.size() >= maximumEntries)
        undoStack.erase (undoStack.begin());

    undoStack.push_back (s);
    redoStack.clear();
    changed();
}

void EditHistory::beginEdit()
{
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
    // A copy, because pop_back destroys the entry. Popping before the restore lets onChanged see
    // the final stacks.
    const auto target = undoStack.back();
    undoStack.pop_back();
    restoreSnapshot (target);
}

void EditHistory::redo()
{
    if (redoStack.empty())
        return;

    undoStack.push_back (captureSnapshot());
    const auto target = redoStack.back();
    redoStack.pop_back();
    restoreSnapshot (target);
}

void EditHistory::clear()
{
    undoStack.clear();
    redoStack.clear();
    gestureActive = false;
    changed();
}

void EditHistory::changed()
{
    if (onChanged != nullptr)
        onChanged();
}
