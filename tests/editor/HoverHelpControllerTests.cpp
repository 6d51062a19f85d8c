// The hover-help controller driven by real mouse events through a headless desktop window:
// when the help shows, follows, swaps, hides and stops. Rest times pass on the controller's own
// clock, held by the test, so no result depends on how busy the machine is.

#include "support/HeadlessWindow.h"
#include "tests/support/LookTestImages.h"
#include "tests/support/TestClock.h"
#include "editor/HoverHelpController.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

using HeadlessTest::HeadlessWindow;

namespace
{
    const juce::Rectangle<int> editorScreenBounds { 200, 100, 480, 270 };

    class TipBox : public juce::Component,
                   public juce::SettableTooltipClient
    {
    };

    /** Two cells side by side whose help follows the pointer, as a two-way selector's does. */
    class TwoCells : public TipBox
    {
    public:
        void mouseMove (const juce::MouseEvent& e) override
        {
            setTooltip (e.x < getWidth() / 2 ? "Hard: the stronger member of each pair"
                                             : "Soft: the gentler member of each pair");
        }
    };

    //==============================================================================
    /** An editor-sized window: a knob with help and a face without, two cells whose help
        changes under the pointer, a plain area without help, an area whose help is only
        blanks, and a button with help in the bottom-right corner. */
    struct HoverHelp : ::testing::Test
    {
        HeadlessWindow editor { editorScreenBounds };
        TipBox knob;
        juce::Component knobFace;
        TwoCells cells;
        juce::Component plain;
        TipBox blank;
        juce::TextButton redo { "Redo" };
        HoverHelpPanel panel;
        TestClock clock;
        HoverHelpController controller { panel, editor, clock.reader() };

        const juce::Point<int> onKnob { 40, 80 };
        const juce::Point<int> onFace { 80, 120 };
        const juce::Point<int> onHard { 230, 80 };
        const juce::Point<int> onSoft { 330, 80 };
        const juce::Point<int> onPlain { 250, 180 };
        const juce::Point<int> onBlank { 60, 230 };
        const juce::Point<int> onRedo { 440, 250 };

        HoverHelp()
        {
            knob.setBounds (20, 60, 120, 120);
            knob.setTooltip ("How much of the effect is applied");
            knobFace.setBounds (30, 30, 60, 60);
            knob.addAndMakeVisible (knobFace);
            cells.setBounds (200, 60, 160, 40);
            plain.setBounds (200, 150, 100, 60);
            blank.setBounds (20, 210, 100, 40);
            blank.setTooltip ("   ");
            redo.setBounds (380, 220, 90, 40);
            redo.setTooltip ("Redo the last undone edit");

            for (auto* c : { (juce::Component*) &knob, (juce::Component*) &cells, &plain, (juce::Component*) &blank, (juce::Component*) &redo })
                editor.addAndMakeVisible (c);
            editor.addChildComponent (panel);
            controller.attach();
        }

        /** Lets time pass on the controllers' clock. */
        void wait (double ms) { clock.pass (ms, controller); }

        /** Moves the pointer there and rests for the whole delay; true if the help shows. */
        bool restOn (juce::Point<int> local)
        {
            editor.move (local.toFloat());
            wait (HoverHelpController::restDelayMs);
            return panel.isVisible();
        }

        juce::Point<int> screen (juce::Point<int> local) const { return local + editorScreenBounds.getPosition(); }
    };
}

//==============================================================================
TEST (HoverHelpInAHost, OnlyTheEditorsOwnComponentsCount)
{
    // The editor inside a host window whose own parts have help of their own.
    struct Host : HeadlessWindow, juce::SettableTooltipClient
    {
        using HeadlessWindow::HeadlessWindow;
    };
    Host host { { 100, 100, 700, 300 } };
    host.setTooltip ("The host's own help");
    TipBox hostButton;
    hostButton.setTooltip ("A host button");
    hostButton.setBounds (600, 20, 80, 40);
    host.addAndMakeVisible (hostButton);

    juce::Component editor;
    editor.setBounds (10, 10, 480, 270);
    host.addAndMakeVisible (editor);
    TipBox knob;
    knob.setTooltip ("How much of the effect is applied");
    knob.setBounds (20, 60, 120, 120);
    editor.addAndMakeVisible (knob);
    HoverHelpPanel panel;
    editor.addChildComponent (panel);
    TestClock clock;
    HoverHelpController controller (panel, editor, clock.reader());
    controller.attach();
    const auto wait = [&] (double ms) { clock.pass (ms, controller); };

    // The editor's bare background has no help, and the host's is not the editor's to show.
    host.move ({ 300, 250 });
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    // From the knob straight onto a host button: that is leaving the editor.
    host.move ({ 60, 100 });
    wait (HoverHelpController::restDelayMs);
    ASSERT_TRUE (panel.isVisible());
    host.move ({ 620, 40 });
    EXPECT_FALSE (panel.isVisible());
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    host.moveOutside();
    host.removeChildComponent (&editor);
}

//==============================================================================
TEST_F (HoverHelp, ShowsOnlyAfterThePointerRests)
{
    editor.move (onFace.toFloat());

    wait (150);
    EXPECT_FALSE (panel.isVisible());
    wait (HoverHelpController::restDelayMs - 150 - 1);
    EXPECT_FALSE (panel.isVisible());
    wait (1);
    ASSERT_TRUE (panel.isVisible());

    // The face has no help of its own: it shows the knob's, finished with a full stop.
    EXPECT_EQ (panel.getText(), "How much of the effect is applied.");
    EXPECT_EQ (panel.getTitle(), "");
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (onFace.x + 14, onFace.y + 18, panel.getWidth(), 35));
}

TEST_F (HoverHelp, FollowsThePointerWhileTheHelpStays)
{
    ASSERT_TRUE (restOn (onKnob));
    const auto first = panel.getBounds();

    editor.move ((onKnob + juce::Point<int> (5, 3)).toFloat());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), first.translated (5, 3));

    // Onto the knob's face, which shows the knob's help: the panel moves along, never hidden.
    editor.move (onFace.toFloat());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), first + (onFace - onKnob));
    editor.move (onKnob.toFloat());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), first);
}

TEST_F (HoverHelp, AnotherControlSwapsTheHelp)
{
    ASSERT_TRUE (restOn (onKnob));

    editor.move (onRedo.toFloat());
    EXPECT_FALSE (panel.isVisible());
    wait (HoverHelpController::restDelayMs);
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getText(), "Redo the last undone edit.");

    // In the bottom-right corner the panel opens to the left of the pointer and above it.
    EXPECT_EQ (panel.getRight(), onRedo.x - 14);
    EXPECT_EQ (panel.getBottom(), onRedo.y - 18);
}

TEST_F (HoverHelp, NothingWithoutHelpOrWithBlankHelp)
{
    for (const auto spot : { onPlain, onBlank, juce::Point<int> (5, 5) })
    {
        ASSERT_TRUE (restOn (onKnob));
        editor.move (spot.toFloat());
        EXPECT_FALSE (panel.isVisible());
        wait (400);
        EXPECT_FALSE (panel.isVisible()) << spot.toString();
    }
}

TEST_F (HoverHelp, LeavingTheEditorClearsIt)
{
    ASSERT_TRUE (restOn (onKnob));

    editor.moveOutside();
    EXPECT_FALSE (panel.isVisible());
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    // Leaving before the rest is over cancels the pending help too.
    editor.move (onKnob.toFloat());
    wait (100);
    editor.moveOutside();
    wait (400);
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (HoverHelp, HelpThatChangesUnderThePointerIsFollowed)
{
    ASSERT_TRUE (restOn (onHard));
    EXPECT_EQ (panel.getText(), "Hard: the stronger member of each pair.");

    // Same control, new help: hidden at once, the new text after the next rest.
    editor.move (onSoft.toFloat());
    EXPECT_FALSE (panel.isVisible());
    wait (HoverHelpController::restDelayMs);
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getText(), "Soft: the gentler member of each pair.");

    // Help replaced from outside is picked up at the next movement.
    cells.setTooltip ("Changed from outside");
    editor.move ((onSoft + juce::Point<int> (1, 0)).toFloat());
    EXPECT_EQ (panel.getText(), "Soft: the gentler member of each pair.");
    knob.setTooltip ("A new text for the knob");
    ASSERT_TRUE (restOn (onKnob));
    editor.move ((onKnob + juce::Point<int> (1, 1)).toFloat());
    EXPECT_TRUE (panel.isVisible());
    knob.setTooltip ("And another one");
    editor.move ((onKnob + juce::Point<int> (2, 2)).toFloat());
    EXPECT_FALSE (panel.isVisible());
    wait (HoverHelpController::restDelayMs);
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getText(), "And another one.");
}

TEST_F (HoverHelp, SuspensionHidesAtOnceAndKeepsHelpAway)
{
    ASSERT_TRUE (restOn (onKnob));

    controller.setSuspended (true);
    EXPECT_FALSE (panel.isVisible());

    editor.move (onRedo.toFloat());
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    // Suspending before the rest is over cancels the pending help.
    controller.setSuspended (false);
    editor.move (onKnob.toFloat());
    wait (100);
    controller.setSuspended (true);
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    controller.setSuspended (false);
    ASSERT_TRUE (restOn (onRedo));
    EXPECT_EQ (panel.getText(), "Redo the last undone edit.");
}

TEST_F (HoverHelp, SwitchingHelpOffHidesAtOnce)
{
    ASSERT_TRUE (restOn (onKnob));

    controller.setHoverHelpEnabled (false);
    EXPECT_FALSE (panel.isVisible());
    editor.move (onRedo.toFloat());
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    // On again: nothing until the pointer moves, then help after the next rest.
    controller.setHoverHelpEnabled (true);
    wait (400);
    EXPECT_FALSE (panel.isVisible());
    ASSERT_TRUE (restOn (onRedo + juce::Point<int> (2, 0)));
    EXPECT_EQ (panel.getText(), "Redo the last undone edit.");
}

TEST_F (HoverHelp, DraggingHidesTheHelp)
{
    ASSERT_TRUE (restOn (onKnob));

    editor.press (onKnob.toFloat());
    editor.drag ((onKnob + juce::Point<int> (0, -6)).toFloat());
    EXPECT_FALSE (panel.isVisible());
    wait (400);
    EXPECT_FALSE (panel.isVisible());

    editor.release ((onKnob + juce::Point<int> (0, -6)).toFloat());
    ASSERT_TRUE (restOn (onKnob + juce::Point<int> (0, -4)));
}

TEST_F (HoverHelp, DestroyingAControllerHidesItsPanelAndStopsListening)
{
    HoverHelpPanel second;
    editor.addChildComponent (second);
    {
        HoverHelpController other (second, editor, clock.reader());
        other.attach();
        other.attach(); // once is enough: a second call adds nothing
        editor.move (onKnob.toFloat());
        clock.pass (HoverHelpController::restDelayMs, controller, other);
        ASSERT_TRUE (panel.isVisible());
        ASSERT_TRUE (second.isVisible());
        EXPECT_TRUE (other.isAttached());
    }
    EXPECT_FALSE (second.isVisible());

    // The events keep flowing to the editor's own controller, and nothing reaches the old one.
    ASSERT_TRUE (restOn (onRedo));
    EXPECT_FALSE (second.isVisible());

    controller.detach();
    EXPECT_FALSE (panel.isVisible());
    editor.move (onKnob.toFloat());
    wait (400);
    EXPECT_FALSE (panel.isVisible());
}
