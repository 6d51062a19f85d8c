// The editor's keyboard shortcuts, delivered as the platform layer delivers a key: to the focused
// editor through its window. Each case starts from two field edits (Full -> Mono -> Stereo).

#include "EditorTestSupport.h"

#include <functional>

using EditorTest::Harness;
namespace P = VexoParameters;

namespace
{
    // How much history stands behind and ahead of the editor when the key arrives: empty has
    // neither, twoEdits has two entries to undo and none to redo, oneUndone has one of each.
    enum class Start
    {
        empty,     // a new editor
        twoEdits,  // field 0 -> 1 -> 2
        oneUndone, // the same, then one undo
    };

    // One key press and what must hold after it. used is the answer the key press gives back,
    // which tells the host whether the editor took the key. field and amount are plain values, and
    // undo and redo say whether those buttons end up enabled.
    struct Case
    {
        const char* name;
        Start start;
        int keyCode;
        int modifiers;
        bool used;
        int field;
        float amount;
        bool undo, redo;
    };

    // JUCE maps commandModifier to Ctrl on Windows and Linux and to Command on macOS, so the rows
    // name the shortcut modifier of the platform they run on.
    constexpr int ctrl = juce::ModifierKeys::commandModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;

    // A shortcut counts as used even when there is nothing to undo or redo; without the command
    // modifier the same letter is refused and changes nothing. From twoEdits an undo gives field 1
    // with both buttons enabled, and a redo from oneUndone gives field 2 with only undo enabled.
    const Case cases[] = {
        { "Ctrl-Z undoes", Start::twoEdits, 'z', ctrl, true, 1, 0.4f, true, true },
        { "Ctrl-Z, upper-case key code", Start::twoEdits, 'Z', ctrl, true, 1, 0.4f, true, true },
        { "Ctrl-Shift-Z redoes", Start::oneUndone, 'Z', ctrl | shift, true, 2, 0.4f, true, false },
        { "Ctrl-Y redoes", Start::oneUndone, 'y', ctrl, true, 2, 0.4f, true, false },
        { "Ctrl-I restores the defaults", Start::twoEdits, 'i', ctrl, true, 0, 0.0f, true, false },
        { "Ctrl-Alt-Z still undoes", Start::twoEdits, 'z', ctrl | alt, true, 1, 0.4f, true, true },
        { "Z alone is not ours", Start::twoEdits, 'z', 0, false, 2, 0.4f, true, false },
        { "Shift-Z is not ours", Start::oneUndone, 'Z', shift, false, 1, 0.4f, true, true },
        { "Y alone is not ours", Start::oneUndone, 'y', 0, false, 1, 0.4f, true, true },
        { "I alone is not ours", Start::twoEdits, 'i', 0, false, 2, 0.4f, true, false },
        { "Ctrl-Q is not ours", Start::twoEdits, 'q', ctrl, false, 2, 0.4f, true, false },
        { "Ctrl-Z with an empty history", Start::empty, 'z', ctrl, true, 0, 0.4f, false, false },
        { "Ctrl-Y with nothing to redo", Start::twoEdits, 'y', ctrl, true, 2, 0.4f, true, false },
        { "Ctrl-Shift-Z with nothing to redo", Start::empty, 'z', ctrl | shift, true, 0, 0.4f, false, false },
    };
}

TEST (EditorShortcuts, KeysReachTheFocusedEditorAndDoWhatTheyName)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The amount is set before the editor opens, so it is no history entry. At 0.4 it also
        // tells undo from Init: undoing field edits leaves it alone, while Ctrl-I takes it to 0.0.
        Harness h ([] (Harness& before) { EditorTest::hostSet (before.processor, P::amount, 0.4f); });
        ASSERT_TRUE (h.editor->hasKeyboardFocus (false));

        if (c.start != Start::empty)
        {
            h.clickFieldCell (1);
            h.clickFieldCell (2);
        }
        if (c.start == Start::oneUndone)
            h.clickOn (h.undoButton());
        // The clicks can leave the focus on the control that was clicked. Taking it back makes the
        // editor itself the component that receives the key.
        h.editor->grabKeyboardFocus();

        EXPECT_EQ (h.key (c.keyCode, juce::ModifierKeys (c.modifiers)), c.used);
        EXPECT_EQ ((int) h.value (P::field), c.field);
        // No message loop turn lies between the key and these checks, so the selector and the
        // buttons must have followed by the time the key press returns.
        EXPECT_EQ (h.fieldSelector().getSelectedIndex(), c.field);
        EXPECT_NEAR (h.value (P::amount), c.amount, 1.0e-6f);
        EXPECT_EQ (h.undoButton().isEnabled(), c.undo);
        EXPECT_EQ (h.redoButton().isEnabled(), c.redo);
    }
}

TEST (EditorShortcuts, AfterTheHubClosesTheKeysWorkAgain)
{
    struct Case
    {
        const char* name;
        bool byClick;
        int page;
    };
    const Case closings[] = {
        { "About, Escape", false, PluginHub::aboutPage },
        { "Settings, Escape", false, PluginHub::settingsPage },
        { "About, Done clicked", true, PluginHub::aboutPage },
        { "Settings, Done clicked", true, PluginHub::settingsPage },
    };

    for (const auto& c : closings)
    {
        SCOPED_TRACE (c.name);
        Harness h;
        // One edit, field 0 to 2, is what the undo and redo after the dialog work on.
        h.clickFieldCell (2);
        h.editor->grabKeyboardFocus();
        // The click on the header takes the user's way into the hub; showPluginHub then picks the
        // page of this case.
        h.click (Harness::at (h.header(), { 18, 18 }));
        h.editor->showPluginHub (c.page);
        ASSERT_TRUE (h.hub().isVisible());

        if (c.byClick)
            h.clickOn (EditorTest::buttonWithText (h.hub(), "Done"));
        else
            EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
        EXPECT_FALSE (h.hub().isVisible());
        EXPECT_EQ ((int) h.value (P::field), 2);
        // Work queued by the closing runs before the next key. The test does not grab the focus
        // again here, so the keys below arrive only if closing the hub gave it back.
        h.dispatchPending();

        EXPECT_TRUE (h.ctrl ('z'));
        EXPECT_EQ ((int) h.value (P::field), 0);
        EXPECT_TRUE (h.ctrlShift ('z'));
        EXPECT_EQ ((int) h.value (P::field), 2);
    }
}

TEST (EditorShortcuts, AClickAnywhereGivesTheEditorTheKeys)
{
    // As a host opens the window: nobody hands the editor the focus; the user's first click does.
    struct Case
    {
        const char* name;
        std::function<void (Harness&)> click;
    };
    // Each action must leave the field click as the one entry to undo, because the shared check
    // expects Ctrl-Z to end at field 0.
    const Case clicks[] = {
        { "a field cell", [] (Harness& h) { h.clickFieldCell (2); } },
        { "the panel background", [] (Harness& h) {
             h.clickFieldCell (2);
             // A point in window coordinates, not on a selector cell. The click must leave the
             // history as it is.
             h.click ({ 304.0f, 150.0f });
         } },
        { "a knob drag", [] (Harness& h) {
             h.clickFieldCell (2);
             h.dragKnob (30.0f);
             // The drag adds an amount entry on top of the field click. Undoing it with the button
             // leaves the field click next in line for Ctrl-Z.
             h.clickOn (h.undoButton());
         } },
    };

    for (const auto& c : clicks)
    {
        SCOPED_TRACE (c.name);
        Harness h;
        // The harness has already focused the editor when it opened, so that has to be taken away
        // first for the click to prove anything.
        juce::Component::unfocusAllComponents();
        ASSERT_FALSE (h.editor->hasKeyboardFocus (true));

        c.click (h);
        // Passing true also accepts a focused child. That is enough, since a key the child does
        // not use goes up its parents to the editor.
        EXPECT_TRUE (h.editor->hasKeyboardFocus (true));
        EXPECT_TRUE (h.ctrl ('z'));
        EXPECT_EQ ((int) h.value (P::field), 0);
    }
}

TEST (EditorShortcuts, BehindTheOpenHubTheKeysChangeNothing)
{
    struct Case
    {
        const char* name;
        int keyCode;
        int modifiers;
    };
    const Case keys[] = {
        { "Ctrl-Z", 'z', ctrl },
        { "Ctrl-Shift-Z", 'z', ctrl | shift },
        { "Ctrl-Y", 'y', ctrl },
        { "Ctrl-I", 'i', ctrl },
    };

    for (const auto page : { (int) PluginHub::settingsPage, (int) PluginHub::aboutPage })
    {
        for (const auto& k : keys)
        {
            SCOPED_TRACE (juce::String (k.name) + " on page " + juce::String (page));
            // Two field edits and one undone: every key has something it could do.
            Harness h ([] (Harness& before) { EditorTest::hostSet (before.processor, P::amount, 0.4f); });
            h.clickFieldCell (1);
            h.clickFieldCell (2);
            h.clickOn (h.undoButton());
            h.editor->showPluginHub (page);
            ASSERT_TRUE (h.hub().isVisible());

            // Taken, so that the host does not act on it either, and nothing happens.
            EXPECT_TRUE (h.key (k.keyCode, juce::ModifierKeys (k.modifiers)));
            EXPECT_TRUE (h.hub().isVisible());
            // From field 1 an undo would give field 0, a redo field 2, and Init field 0 with
            // amount 0.0. Field 1 with 0.4 therefore rules out all four shortcuts.
            EXPECT_EQ ((int) h.value (P::field), 1);
            EXPECT_NEAR (h.value (P::amount), 0.4f, 1.0e-6f);
            EXPECT_TRUE (h.undoButton().isEnabled());
            EXPECT_TRUE (h.redoButton().isEnabled());

            // Escape still closes the dialog, and then the keys are the editor's again.
            EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
            EXPECT_FALSE (h.hub().isVisible());
            EXPECT_TRUE (h.ctrl ('z'));
            EXPECT_EQ ((int) h.value (P::field), 0);
        }
    }
}

TEST (EditorShortcuts, TabStaysInsideTheOpenHub)
{
    // Return on a control under the scrim would act unseen: Tab never takes the focus there.
    Harness h;
    h.clickFieldCell (2);
    h.editor->showPluginHub (PluginHub::aboutPage);
    ASSERT_TRUE (h.hub().isVisible());

    // Every third press goes backwards: of twelve, eight go forward and four back, so both
    // directions are tried from several controls.
    for (int i = 0; i < 12; ++i)
    {
        const auto modifiers = i % 3 == 2 ? juce::ModifierKeys (shift) : juce::ModifierKeys();
        h.key (juce::KeyPress::tabKey, modifiers);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        EXPECT_TRUE (focused == &h.hub() || h.hub().isParentOf (focused)) << "Tab " << i << " left the hub";
    }

    // Tab onto "Done" and Return closes the hub; nothing underneath moved.
    auto& done = EditorTest::buttonWithText (h.hub(), "Done");
    // The limit of ten presses turns a button that Tab cannot reach into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 10 && ! done.hasKeyboardFocus (false); ++i)
        h.key (juce::KeyPress::tabKey);
    ASSERT_TRUE (done.hasKeyboardFocus (false));
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    // A juce::Button answers Return by posting its click, so the hub closes only once the message
    // loop has run.
    ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return ! h.hub().isVisible(); }, 10000));
    EXPECT_EQ ((int) h.value (P::field), 2);
    EXPECT_TRUE (h.undoButton().isEnabled());
}
