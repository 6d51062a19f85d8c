// The processor's side of the state blob (StateBlob): saving from and restoring into the
// parameter tree, with the reset and the counter that a restore brings.

#include "PluginProcessor.h"

#include "StateBlob.h"

//==============================================================================
void VexoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The preset's name is taken from the same copy as the values, so a save that races a
    // restore or an edit never pairs one preset's number with another preset's name.
    StateBlob::write (state.copyState(), destData);
}

void VexoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto tree = StateBlob::read (data, sizeInBytes);
    if (! tree.isValid())
        return;

    {
        // The audio thread keeps the previous block's values while the sequence is odd or moves
        // during its read, so it never runs a block on a mix of old and new values.
        const std::lock_guard<std::mutex> writer (restoreLock);
        restoreSequence.fetch_add (1);
        state.replaceState (tree);
        core.requestReset();
        restoreSequence.fetch_add (1);
    }

    // A host knows a parameter's value only from what the plug-in tells it, and the value-tree
    // state tells it only of the values this restore changed. A host whose own copy had drifted
    // (it wrote 0.7 to a three-way choice, plain 1.4, and the choice runs as index 1) would keep
    // showing its copy wherever the index stayed. So every value goes out: the VST3 wrapper
    // ignores them while the host sets the state and reads every value back when the host
    // passes the state to its controller.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    stateRestoredCount.fetch_add (1);
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}
