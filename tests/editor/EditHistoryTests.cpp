// The edit history: one entry per edit, the 50-entry bound, undo and redo moving whole
// snapshots, host changes never recorded but undone along with the user's edit.

#include "processor/PluginProcessor.h"
#include "editor/EditHistory.h"

#include <gtest/gtest.h>

namespace
{
    // Each test gets a fresh processor and an empty history. Declaration order matters: state
    // refers into processor, and history is built from state.
    struct History : testing::Test
    {
        VexoAudioProcessor processor;
        juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
        EditHistory history { state };
        int restores = 0;

        void SetUp() override
        {
            // Counts completed restores, so a test can tell an undo that did nothing from one that
            // wrote the same values again.
            history.onRestored = [this] { ++restores; };
        }

        // Parameters hold a normalised 0 to 1 value; converting it back lets tests compare choices
        // by index, such as 3.0f. The id must exist, since the pointer is used unchecked.
        float plain (const char* id) const
        {
            auto* p = state.getParameter (id);
            return p->convertFrom0to1 (p->getValue());
        }

        /** One user edit of one parameter, bracketed as the controls bracket theirs. */
        void edit (const char* id, float value)
        {
            // The value has to differ from the current one: an edit that ends where it began
            // leaves no entry.
            history.beginEdit();
            VexoParameters::setPlainValue (state, id, value);
            history.endEdit();
        }
    };
}

TEST_F (History, SixtyEditsLeaveFiftyUndosAndTheFirstTenAreGone)
{
    // Starts at 1 because amount is already 0, so a first edit to 0.00 would not count. The last
    // edit sets 0.60, and fifty steps back from there lead to 0.10.
    for (int i = 1; i <= 60; ++i)
        edit (VexoParameters::amount, (float) i / 100.0f);

    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE (history.canUndo()) << i;
        history.undo();
    }
    EXPECT_FALSE (history.canUndo());
    EXPECT_NEAR (plain (VexoParameters::amount), 0.10f, 1e-6f); // the state before edit 11

    history.undo(); // the 51st does nothing
    EXPECT_NEAR (plain (VexoParameters::amount), 0.10f, 1e-6f);
    EXPECT_EQ (restores, 50);
    EXPECT_TRUE (history.canRedo());
}

TEST_F (History, AnEditThatEndsWhereItBeganRecordsNothing)
{
    // Set outside any edit, so this starting value makes no entry of its own.
    VexoParameters::setPlainValue (state, VexoParameters::amount, 0.2f);
    history.beginEdit();
    VexoParameters::setPlainValue (state, VexoParameters::amount, 0.5f);
    // If this call took a new starting snapshot, the edit would seem to run from 0.5 to 0.2 and be
    // recorded.
    history.beginEdit(); // a second start inside the open edit is ignored
    VexoParameters::setPlainValue (state, VexoParameters::amount, 0.2f);
    history.endEdit();
    history.endEdit(); // and so is a second end

    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.isEditOpen());
}

TEST_F (History, UndoRedoAndANewEditMoveWholeSnapshots)
{
    edit (VexoParameters::field, 2.0f); // A
    edit (VexoParameters::range, 3.0f); // B
    history.undo();
    EXPECT_EQ (plain (VexoParameters::range), 0.0f);
    EXPECT_TRUE (history.canRedo());
    history.redo();
    EXPECT_EQ (plain (VexoParameters::range), 3.0f);
    // Field was set by A, not B, so it must survive both undoing and redoing B.
    EXPECT_EQ (plain (VexoParameters::field), 2.0f);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (history.canRedo());

    history.undo();
    edit (VexoParameters::mode, 1.0f); // C: B can no longer be redone
    EXPECT_FALSE (history.canRedo());
    // With the redo entries dropped this does nothing, and range stays at the 0 that undoing B
    // left.
    history.redo();
    EXPECT_EQ (plain (VexoParameters::range), 0.0f);
}

TEST_F (History, UndoAlsoTakesBackWhatTheHostChangedSinceTheEdit)
{
    edit (VexoParameters::preset, 4.0f);
    VexoParameters::setPlainValue (state, VexoParameters::amount, 0.8f); // host automation
    EXPECT_TRUE (history.canUndo());

    // Goes back to the snapshot from before the preset edit, when amount was still 0, so the later
    // 0.8 goes with it.
    history.undo();
    EXPECT_EQ (plain (VexoParameters::preset), 0.0f);
    EXPECT_EQ (plain (VexoParameters::amount), 0.0f);

    history.redo(); // the redo entry holds what the host had set
    EXPECT_EQ (plain (VexoParameters::preset), 4.0f);
    EXPECT_NEAR (plain (VexoParameters::amount), 0.8f, 1e-6f);
}

TEST_F (History, RestoreWritesAllFiveInsideOneGestureEach)
{
    // Logs values and gestures in one list, because the order between them is what the test
    // compares.
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        juce::StringArray events;
        void parameterValueChanged (int index, float) override { events.add ("set " + juce::String (index)); }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.add ((starting ? "begin " : "end ") + juce::String (index));
        }
    } recorder;

    for (auto* p : processor.getParameters())
        p->addListener (&recorder);

    history.restoreSnapshot ({ 0.5f, 1.0f, 3.0f, 1.0f, 2.0f });

    // The recorder is a local and the processor outlives it, so it must be unregistered before the
    // test returns.
    for (auto* p : processor.getParameters())
        p->removeListener (&recorder);

    // All five gestures open before the first value changes and close after the last. The callback
    // still fires once for the whole snapshot, not once per parameter.
    EXPECT_EQ (recorder.events.joinIntoString (","),
               "begin 0,begin 1,begin 2,begin 3,begin 4,set 0,set 1,set 2,set 3,set 4,end 0,end 1,end 2,end 3,end 4");
    EXPECT_EQ (restores, 1);
}

TEST_F (History, ClearForgetsBothStacksButNotTheValues)
{
    edit (VexoParameters::amount, 0.3f);
    edit (VexoParameters::amount, 0.6f);
    // Leaves one entry to undo and one to redo, and the next line opens an edit, so clear() has
    // something to drop in all three places. Amount is back at 0.3 by then and has to stay there.
    history.undo();
    history.beginEdit();
    history.clear();

    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.isEditOpen());
    EXPECT_NEAR (plain (VexoParameters::amount), 0.3f, 1e-6f);
}
