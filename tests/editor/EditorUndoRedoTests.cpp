// Undo and redo in the assembled editor through real clicks and drags, preset stepping and Init as
// single edits, and what the host does meanwhile: automation from any thread, a preset set by
// the host, a state restored while the window is open.

#include "EditorTestSupport.h"

#include <thread>

using EditorTest::Harness;
using EditorTest::hostSet;
namespace P = VexoParameters;

namespace
{
    // Plain parameter values. The braces in the tables rely on this member order: { 0.4f, 1, 7, 2,
    // 3 } is amount 0.4, mode 1, preset 7, field 2, range 3.
    struct Values
    {
        float amount;
        int mode, preset, field, range;
    };

    // Five separate host writes. Writing the preset does not pull mode, field and range along, so
    // a combination that differs from the preset's own suggestions can be set up. Called before
    // the editor opens, it leaves the history empty.
    void setAll (VexoAudioProcessor& p, const Values& v)
    {
        hostSet (p, P::amount, v.amount);
        hostSet (p, P::mode, (float) v.mode);
        hostSet (p, P::preset, (float) v.preset);
        hostSet (p, P::field, (float) v.field);
        hostSet (p, P::range, (float) v.range);
    }

    /** The parameters and what the controls show of them agree with v. */
    void expectShown (Harness& h, const Values& v)
    {
        EXPECT_NEAR (h.value (P::amount), v.amount, 1.0e-6f);
        EXPECT_EQ ((int) h.value (P::mode), v.mode);
        EXPECT_EQ ((int) h.value (P::preset), v.preset);
        EXPECT_EQ ((int) h.value (P::field), v.field);
        EXPECT_EQ ((int) h.value (P::range), v.range);
        // Nothing here runs the message loop. After a host write the caller has to dispatch first,
        // or the controls still show the old values.
        EXPECT_EQ (h.modeSelector().getSelectedIndex(), v.mode);
        EXPECT_EQ (h.presetSelector().getPresetIndex(), v.preset);
        EXPECT_EQ (h.fieldSelector().getSelectedIndex(), v.field);
        EXPECT_EQ (h.rangeSelector().getSelectedIndex(), v.range);
        EXPECT_NEAR ((float) h.amountSlider().getValue(), v.amount, 1.0e-6f);
    }

    // Whether the history holds an entry in each direction, read from the buttons as the user sees
    // it.
    void expectButtons (Harness& h, bool undo, bool redo)
    {
        EXPECT_EQ (h.undoButton().isEnabled(), undo);
        EXPECT_EQ (h.redoButton().isEnabled(), redo);
    }
}

TEST (EditorHistory, SixtyKnobDragsKeepTheLastFiftyForUndoAndRedo)
{
    Harness h;
    // Index 0 holds the value before the first drag and index n the value after drag n, so the
    // list ends with 61 entries.
    std::vector<float> amounts { h.value (P::amount) };
    for (int i = 0; i < 60; ++i)
    {
        // Three pixels are about 0.01, going by the 90 pixels for 0.3 in the next test. Sixty
        // drags thus reach about 0.6 and stay clear of the top, where a drag would change nothing.
        h.dragKnob (3.0f);
        amounts.push_back (h.value (P::amount));
        // A drag that changed nothing would record no entry, and the indices 10 and 60 used below
        // would no longer match the history.
        ASSERT_GT (amounts.back(), amounts[amounts.size() - 2]) << "drag " << i;
    }
    expectButtons (h, true, false);

    // Sixty entries were made and fifty are kept, so fifty undos lead from amounts[60] back to
    // amounts[10].
    for (int i = 0; i < 50; ++i)
        h.clickOn (h.undoButton());
    EXPECT_NEAR (h.value (P::amount), amounts[10], 1.0e-6f);
    expectButtons (h, false, true);

    // The 51st press finds nothing left: the first ten states are gone.
    h.clickOn (h.undoButton());
    // The shortcut is tried as well as the disabled button. It still reports the key as used, but
    // the amount stays.
    EXPECT_TRUE (h.ctrl ('z'));
    EXPECT_NEAR (h.value (P::amount), amounts[10], 1.0e-6f);
    EXPECT_NEAR ((float) h.amountSlider().getValue(), amounts[10], 1.0e-6f);

    for (int i = 0; i < 50; ++i)
        h.clickOn (h.redoButton());
    EXPECT_NEAR (h.value (P::amount), amounts[60], 1.0e-6f);
    expectButtons (h, true, false);
}

TEST (EditorHistory, ADragOutAndBackInOneGoRecordsNothing)
{
    Harness h;
    hostSet (h.processor, P::amount, 0.2f);
    // The slider has to take over the host's 0.2 before the press, because the drag starts from
    // the value it holds.
    h.dispatchPending();

    const auto start = Harness::centreOf (h.amountSlider());
    h.window->press (start);
    h.window->drag (start.translated (0.0f, -45.0f));
    h.window->drag (start.translated (0.0f, -90.0f));
    // The parameter follows during the drag: 90 pixels up add 0.3 to 0.2. The edit is thus real
    // while the button is down, and only the way back cancels it.
    EXPECT_NEAR (h.value (P::amount), 0.5f, 1.0e-6f);
    h.window->drag (start.translated (0.0f, -30.0f));
    h.window->drag (start);
    h.window->release (start);

    EXPECT_NEAR (h.value (P::amount), 0.2f, 1.0e-6f);
    // Start and end are both 0.2, so the whole gesture leaves no entry, although the parameter
    // moved in between.
    expectButtons (h, false, false);
}

TEST (EditorHistory, EditThenUndoThenANewEditDropsTheRedo)
{
    Harness h;
    h.clickFieldCell (1); // A
    h.clickRangeCell (3); // B
    h.clickOn (h.undoButton());
    h.clickOn (h.redoButton());
    expectShown (h, { 0.0f, 0, 0, 1, 3 });
    expectButtons (h, true, false);

    // This takes back B only: range returns to 0 while field stays at 1, leaving A to undo and B
    // to redo.
    h.clickOn (h.undoButton());
    expectButtons (h, true, true);
    h.clickModeCell (1); // C
    expectButtons (h, true, false);
    // The key is used but finds no redo. Range stays at 0, which shows that B is gone, while A
    // (field 1) and C (mode 1) remain.
    EXPECT_TRUE (h.ctrlShift ('z'));
    expectShown (h, { 0.0f, 1, 0, 1, 0 });
}

TEST (EditorHistory, UndoAfterHostAutomationTakesTheAmountBackToo)
{
    Harness h;
    h.clickFieldCell (2);
    hostSet (h.processor, P::amount, 0.7f);
    hostSet (h.processor, P::range, 2.0f);
    h.dispatchPending();
    // Host writes are not entries of their own; the one step to undo is still the field click.
    expectButtons (h, true, false);

    h.clickOn (h.undoButton());
    // An undo brings back all five values as they were before the click, not just the field.
    // Amount and range return to 0 although the host, not the user, had changed them.
    expectShown (h, { 0.0f, 0, 0, 0, 0 });

    // Redo brings back what the host had set as well.
    h.clickOn (h.redoButton());
    // The values redo returns to are those in force when undo was pressed. Had they been taken
    // right after the click, amount and range would come back as 0.
    expectShown (h, { 0.7f, 0, 0, 2, 2 });
}

TEST (EditorHistory, UndoOfAPresetStepBringsBackThePresetWithWhatWasSetBeforeIt)
{
    Harness h;
    h.clickFieldCell (2); // away from Signature's suggestion
    h.clickRangeCell (1);
    h.dragKnob (30.0f);
    // Kept as measured, since a preset step must leave the amount alone and the checks below
    // compare with this value.
    const auto amount = h.value (P::amount);
    h.dispatchPending();
    EXPECT_TRUE (h.presetSelector().isEdited());

    h.clickNext(); // Signature -> Clear: Soft, Full, Full
    h.dispatchPending();
    expectShown (h, { amount, 1, 1, 0, 0 });
    EXPECT_EQ (h.presetSelector().getDisplayText(), "Clear");

    h.clickOn (h.undoButton());
    // One undo reverts mode, preset, field and range together, so the step was a single entry. The
    // name shows the edited mark again because field 2 and range 1 differ from the suggested
    // zeros.
    expectShown (h, { amount, 0, 0, 2, 1 });
    EXPECT_EQ (h.presetSelector().getDisplayText(), "Signature (edited)");

    h.clickOn (h.undoButton()); // the knob drag
    h.clickOn (h.undoButton()); // the range click
    // Amount and range are back at 0 after two more undos. Field 2 remains because the first click
    // has not been undone.
    expectShown (h, { 0.0f, 0, 0, 2, 0 });
}

TEST (EditorHistory, PresetStepsWrapAroundAndEachIsOneEntry)
{
    struct Case
    {
        const char* name;
        Values before;
        bool next;
        Values after;
        const char* shown;
    };
    // The indices run from 0 to 7 and wrap both ways. A step applies the new preset's mode, field
    // and range and keeps the amount. In the last row these already match, so only the preset
    // index moves from 0 to 1, and that must still make one entry.
    const Case cases[] = {
        { "Top End, next", { 0.4f, 1, 7, 2, 3 }, true, { 0.4f, 0, 0, 0, 0 }, "Signature" },
        { "Signature, previous", { 0.4f, 0, 0, 0, 0 }, false, { 0.4f, 1, 7, 2, 3 }, "Top End" },
        { "Signature edited, previous", { 0.9f, 0, 0, 1, 2 }, false, { 0.9f, 1, 7, 2, 3 }, "Top End" },
        { "Wide, next", { 0.0f, 0, 3, 2, 0 }, true, { 0.0f, 0, 4, 0, 2 }, "Tension" },
        { "already Clear's suggestions, next", { 0.1f, 1, 0, 0, 0 }, true, { 0.1f, 1, 1, 0, 0 }, "Clear" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Harness h ([&c] (Harness& before) { setAll (before.processor, c.before); });

        c.next ? h.clickNext() : h.clickPrevious();
        h.dispatchPending();
        expectShown (h, c.after);
        EXPECT_EQ (h.presetSelector().getDisplayText(), c.shown);
        expectButtons (h, true, false);

        // A single undo must restore the starting values, including edited ones such as field 1
        // and range 2 under Signature, and leave nothing further to undo.
        h.clickOn (h.undoButton());
        expectShown (h, c.before);
        expectButtons (h, false, true);
    }
}

TEST (EditorHistory, InitIsOneEditAndNothingWhenEverythingIsAtItsDefault)
{
    {
        SCOPED_TRACE ("from Top End at 0.63");
        Harness h ([] (Harness& before) { setAll (before.processor, { 0.63f, 1, 7, 2, 3 }); });
        h.clickOn (h.initButton());
        expectShown (h, { 0.0f, 0, 0, 0, 0 });
        EXPECT_EQ (h.presetSelector().getDisplayText(), "Signature");
        // All five values changed, yet one undo below brings them back and empties that side of
        // the history.
        expectButtons (h, true, false);

        h.clickOn (h.undoButton());
        expectShown (h, { 0.63f, 1, 7, 2, 3 });
        expectButtons (h, false, true);
    }
    {
        SCOPED_TRACE ("already at the defaults, with something to redo");
        Harness h;
        h.clickFieldCell (1);
        h.clickOn (h.undoButton());
        expectButtons (h, false, true);

        // A recorded edit would drop the redo entry. That redo is still enabled after both the
        // button and the shortcut shows that Init at the defaults records nothing.
        h.clickOn (h.initButton());
        EXPECT_TRUE (h.ctrl ('i'));
        expectShown (h, { 0.0f, 0, 0, 0, 0 });
        expectButtons (h, false, true);
    }
}

TEST (EditorHistory, HostAutomationOfFieldReachesTheSelectorOnTheNextLoopTurn)
{
    for (const bool otherThread : { false, true })
    {
        SCOPED_TRACE (otherThread ? "from another thread" : "from the message thread");
        Harness h;
        // Anything still queued from opening the editor is handled first, so the later turn shows
        // the effect of the automation alone.
        h.dispatchPending();

        auto automate = [&h] { hostSet (h.processor, P::field, 2.0f); };
        if (otherThread)
            std::thread (automate).join();
        else
            automate();

        // The listener only hands over; the selector moves when the loop runs.
        EXPECT_EQ (h.fieldSelector().getSelectedIndex(), 0);
        Harness::dispatchPending();
        EXPECT_EQ (h.fieldSelector().getSelectedIndex(), 2);
        // Field 2 differs from the 0 that Signature suggests, so the preset counts as edited. The
        // history stays empty because the change came from the host.
        EXPECT_TRUE (h.presetSelector().isEdited());
        expectButtons (h, false, false);
    }
}

TEST (EditorHistory, ABurstOfAHundredHostChangesIsOneRefresh)
{
    Harness h;
    h.dispatchPending();
    // A second turn picks up whatever the first one queued, so the count taken below starts from a
    // quiet queue.
    Harness::dispatchPending();

    std::thread ([&h] {
        // The values run 1, 2, 0, 1 and so on, so each write changes the field. The last one, at i
        // = 99, is 100 % 3 = 1.
        for (int i = 0; i < 100; ++i)
            hostSet (h.processor, P::field, (float) ((i + 1) % 3));
    }).join();
    ASSERT_EQ ((int) h.value (P::field), 1);
    // The writing thread has ended, but the message loop has not run yet, so the selector still
    // shows the starting value.
    EXPECT_EQ (h.fieldSelector().getSelectedIndex(), 0);

    // A hundred changes leave one refresh in the queue, not a hundred: after it the selector
    // shows the last value and nothing else is waiting.
    const auto queued = Harness::dispatchPending();
    EXPECT_GE (queued, 1);
    // The bounds allow for a few other messages in the same turn but stay far below one per
    // change.
    EXPECT_LE (queued, 3);
    EXPECT_EQ (h.fieldSelector().getSelectedIndex(), 1);
    EXPECT_LE (Harness::dispatchPending(), 1);
    EXPECT_EQ (h.fieldSelector().getSelectedIndex(), 1);
    expectButtons (h, false, false);
}

TEST (EditorHistory, TheHostSettingThePresetChangesOnlyNameAndDescription)
{
    struct Case
    {
        const char* name;
        Values before;
        int preset;
        bool edited;
    };
    // A preset counts as edited when mode, field or range differs from its suggestions; the amount
    // plays no part. Wide suggests field 2, so coming from { 0, 0, 2, 0 } nothing differs. Air
    // suggests field 0, so coming from Top End with field 2 it is edited.
    const Case cases[] = {
        { "Signature to Clear: mode differs", { 0.3f, 0, 0, 0, 0 }, 1, true },
        { "Signature to Wide, field already Stereo", { 0.3f, 0, 0, 2, 0 }, 3, false },
        { "Air to Signature: mode and range differ", { 0.0f, 1, 2, 0, 3 }, 0, true },
        { "Top End to Air: field differs", { 0.5f, 1, 7, 2, 3 }, 2, true },
        { "Clear to Air: same suggestions but range", { 0.5f, 1, 1, 0, 3 }, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Harness h ([&c] (Harness& before) { setAll (before.processor, c.before); });
        hostSet (h.processor, P::preset, (float) c.preset);
        h.dispatchPending();

        // Only the preset index may change. If the host's write also applied the suggestions,
        // mode, field or range would move and the check would fail.
        auto after = c.before;
        after.preset = c.preset;
        expectShown (h, after);
        const auto& record = FactoryPresets::getPreset (c.preset);
        EXPECT_EQ (h.presetSelector().getDisplayText(), juce::String (record.name) + (c.edited ? " (edited)" : ""));
        EXPECT_EQ (h.presetSelector().isEdited(), c.edited);

        const auto text = SelectorProbes::debugRects (h.presetSelector()).at (0);
        // The tooltip is read while the pointer rests on the first probe rectangle of the
        // selector, where it must be the preset's description.
        h.window->move (Harness::at (h.presetSelector(), text.getCentre()));
        EXPECT_EQ (h.presetSelector().getTooltip(), record.description);
        h.window->moveOutside();
        expectButtons (h, false, false);
    }
}

TEST (EditorHistory, AStateRestoredWhileOpenIsShownAndEmptiesTheHistory)
{
    struct Case
    {
        const char* name;
        bool otherThread;
        Values restored;
    };
    // The last row equals what the clicks below leave on screen, field 1 and range 3, so this
    // restore changes no parameter value. The history must be emptied all the same.
    const Case cases[] = {
        { "on the message thread", false, { 0.45f, 1, 5, 1, 2 } },
        { "on another thread", true, { 0.8f, 0, 6, 2, 1 } },
        { "the values the editor already shows", false, { 0.0f, 0, 0, 1, 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Harness h;
        h.clickFieldCell (1);
        h.clickRangeCell (3);
        h.clickOn (h.undoButton());
        h.clickOn (h.redoButton());
        h.clickOn (h.undoButton());
        h.clickOn (h.redoButton());
        expectButtons (h, true, false);
        h.clickOn (h.undoButton());
        expectButtons (h, true, true);
        // Undo and redo have both been used by now, and two entries lie ready to undo. An editor
        // that kept them would step back to range 0 after the restore.
        h.clickOn (h.redoButton());

        // The state comes from a separate processor, so building it does not touch the one under
        // test or its history.
        const auto blob = EditorTest::stateWith (c.restored.amount, c.restored.mode, c.restored.preset,
                                                 c.restored.field, c.restored.range);
        auto restore = [&h, &blob] { h.processor.setStateInformation (blob.getData(), (int) blob.getSize()); };
        if (c.otherThread)
            std::thread (restore).join();
        else
            restore();

        // A restore that changed nothing is noticed by the editor's timer.
        ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return ! h.undoButton().isEnabled(); }, 10000));
        h.dispatchPending();
        expectShown (h, c.restored);
        expectButtons (h, false, false);

        // Both keys are still taken, but there is nothing to step to, so the restored values have
        // to stay.
        EXPECT_TRUE (h.ctrl ('z'));
        EXPECT_TRUE (h.ctrlShift ('z'));
        expectShown (h, c.restored);
        expectButtons (h, false, false);
    }
}
