// The editor in a real window of this process on the test's X display, driven by xdotool as a
// user's mouse and keyboard drive it: Escape on the Update page (found by a check against a
// manifest served here on 127.0.0.1), the keys behind the open hub, and the mouse wheel on the
// knob. The parameters are read back from the processor, the host's gestures counted on it, and
// screenshots go to build/screenshots/.

#include "tests/support/GestureCount.h"
#include "EditorOnScreen.h"
#include "HostXErrors.h"
#include "support/LoopbackServer.h"
#include "support/HeadlessWindow.h"
#include "support/PollUntil.h"
#include "tests/support/RecordingBrowser.h"
#include "XDesktop.h"

#include "processor/PluginProcessor.h"
#include "editor/EditorComponent.h"
#include "editor/KnobSlider.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
    namespace P = VexoParameters;

    const juce::String windowTitle = "Vexo1 editor under test";

    /** A processor and its editor in a top-level window at (100, 100), as a host shows it. */
    struct EditorWindow
    {
        EditorWindow() { show (std::make_unique<EditorComponent> (processor)); }

#if VEXO_UPDATE_CHECK
        explicit EditorWindow (UpdateChecker::Config config)
        {
            show (std::make_unique<EditorComponent> (processor, std::move (config)));
        }
#endif

        void show (std::unique_ptr<EditorComponent> shown)
        {
            HostXErrors::tolerate();
            editor = std::move (shown);
            editor->setName (windowTitle);
            editor->setTopLeftPosition (100, 100);
            editor->addToDesktop (0);
            editor->setVisible (true);

            // The window is mapped as this process's message loop runs: keep it running while looking.
            pumpUntil ([this] { return (window = XDesktop::waitForWindow (windowTitle, 0)).isNotEmpty(); }, 10000);
            editor->addMouseListener (&seen, true);
            editor->grabKeyboardFocus();
            settle();
        }

        ~EditorWindow()
        {
            editor->removeMouseListener (&seen);
            editor.reset();
            pump (50);
        }

        /** Runs this process's message loop (the window's events, timers) for a while. */
        static void pump (int ms) { XDesktop::runMessageLoop (ms); }

        /** Runs the message loop until the condition holds, at most timeoutMs. */
        static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
        {
            return TestSupport::pollUntil (condition, timeoutMs, TestSupport::dispatchMessages);
        }

        /** The screen position of a point of a child, in that child's own coordinates. */
        static juce::Point<int> onScreen (juce::Component& c, juce::Point<int> local) { return c.localPointToGlobal (local); }
        static juce::Point<int> centreOnScreen (juce::Component& c) { return c.getScreenBounds().getCentre(); }

        template <typename Type>
        Type& find (juce::Component& parent)
        {
            for (auto* c : parent.getChildren())
                if (auto* found = dynamic_cast<Type*> (c))
                    return *found;
            throw std::runtime_error ("no such child");
        }

        juce::TextButton& button (juce::Component& parent, const juce::String& text)
        {
            for (auto* c : parent.getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (c); b != nullptr && b->getButtonText() == text)
                    return *b;
            throw std::runtime_error ("no such button");
        }

        EmbeddedModal& hub() { return find<EmbeddedModal> (*editor); }
        KnobSlider& knob() { return find<KnobSlider> (find<AmountKnob> (*editor)); }

        /** What the screen shows of the editor now, after this process has painted. */
        EditorOnScreen look (const std::function<bool (const EditorOnScreen&)>& condition = {}, int timeoutMs = 3000)
        {
            const auto origin = editor->getScreenPosition();
            const auto screen = XDesktop::waitForScreen ([&] (const juce::Image& s) { return condition == nullptr || condition (EditorOnScreen (s, origin)); },
                                                         condition == nullptr ? 100 : timeoutMs);
            return EditorOnScreen (screen, origin);
        }

        /** Where the editor last saw the pointer, from the events it was sent. */
        struct PointerSeen : juce::MouseListener
        {
            void mouseEnter (const juce::MouseEvent& e) override { at = e.getScreenPosition(); }
            void mouseMove (const juce::MouseEvent& e) override { at = e.getScreenPosition(); }
            void mouseDrag (const juce::MouseEvent& e) override { at = e.getScreenPosition(); }
            void mouseUp (const juce::MouseEvent& e) override { at = e.getScreenPosition(); }

            juce::Point<int> at { -1, -1 };
        };

        /** Waits until the editor has handled everything sent to its window so far: the X server
            delivers events in order, so once the pointer, moved to a point of the header's title
            where the editor has not yet seen it, is seen there, every click and key sent before
            has arrived, and what they queued has been dispatched. */
        void settle()
        {
            const auto title = editor->getScreenPosition() + juce::Point<int> (200, 20);
            const auto spot = seen.at == title ? title.translated (1, 0) : title;
            XDesktop::moveTo (spot);
            EXPECT_TRUE (pumpUntil ([&] { return seen.at == spot; }, 10000)) << "the editor never saw the pointer at " << spot.toString();
            HeadlessTest::dispatchQueued();
        }

        void click (juce::Point<int> screen)
        {
            XDesktop::click (screen);
            settle();
        }

        void key (const juce::String& combination)
        {
            XDesktop::key (window, combination);
            settle();
        }

        float value (const char* id)
        {
            auto* p = processor.getValueTreeState().getParameter (id);
            return p->convertFrom0to1 (p->getValue());
        }

        VexoAudioProcessor processor;
        std::unique_ptr<EditorComponent> editor;
        juce::String window;
        PointerSeen seen;
    };

    // The dialog covers the editor: its card's outline is where the hub's card is.
    bool hubCardShown (const EditorOnScreen& e) { return e.pixel (16, 35) == juce::Colour (0xFF333333) && e.pixel (463, 234) == juce::Colour (0xFF333333); }
    bool editorUncovered (const EditorOnScreen& e) { return EditorOnScreen::find (e.getScreen()) == e.toScreen (0, 0); }
}

//==============================================================================
#if VEXO_UPDATE_CHECK
TEST (EditorWindow, EscapeDismissesTheUpdatePageAndOnlyDownloadOpensTheAddress)
{
    RecordingBrowser browser;
    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "9.0", "artifacts": {"linux": "/downloads/vexo1.zip"}})"));

    UpdateChecker::Config config;
    config.manifestUrl = server.url();
    config.site = { "https://kelmar.audio", { "kelmar.audio", "www.kelmar.audio" } };
    config.versionText = "1.0.60 Beta";
    EditorWindow w (config);
    ASSERT_TRUE (w.window.isNotEmpty()) << "no window titled " << windowTitle;

    auto& header = w.find<PluginHeader> (*w.editor);
    ASSERT_TRUE (w.pumpUntil ([&] { return ! header.getUpdateDotHitBounds().isEmpty(); }, 10000)) << "the check found no update";
    const auto dot = EditorWindow::onScreen (header, header.getUpdateDotHitBounds().getCentre().roundToInt());

    const auto openUpdatePage = [&] (const char* shot) {
        w.click (dot);
        EXPECT_TRUE (w.pumpUntil ([&] { return w.hub().isVisible() && w.hub().getConfig().buttons.size() == 2; }, 3000));
        const auto seen = w.look (hubCardShown);
        XDesktop::save (seen.crop(), shot);
        EXPECT_TRUE (hubCardShown (seen)) << shot;
    };

    openUpdatePage ("editor-window-update-1-open");
    w.key ("Escape");
    const auto afterEscape = w.look (editorUncovered);
    XDesktop::save (afterEscape.crop(), "editor-window-update-2-escaped");
    EXPECT_FALSE (w.hub().isVisible()) << "Escape did not close the Update page";
    EXPECT_TRUE (editorUncovered (afterEscape));
    EXPECT_TRUE (browser.opened().isEmpty()) << "Escape opened the browser";

    openUpdatePage ("editor-window-update-3-reopened");
    w.click (EditorWindow::centreOnScreen (w.button (w.hub(), "Later")));
    EXPECT_FALSE (w.hub().isVisible()) << "Later did not close the Update page";
    EXPECT_TRUE (browser.opened().isEmpty()) << "Later opened the browser";

    // Enter on the page itself downloads nothing; Tab onto Download and Enter does.
    openUpdatePage ("editor-window-update-4-reopened");
    w.key ("Return");
    EXPECT_TRUE (w.hub().isVisible());
    EXPECT_TRUE (browser.opened().isEmpty()) << "Enter on the page opened the browser";

    auto& download = w.button (w.hub(), "Download");
    for (int i = 0; i < 4 && ! download.hasKeyboardFocus (false); ++i)
        w.key ("Tab");
    ASSERT_TRUE (download.hasKeyboardFocus (false));
    w.key ("Return");
    EXPECT_TRUE (w.pumpUntil ([&] { return ! w.hub().isVisible(); }, 2000));
    EXPECT_EQ (browser.opened(), juce::StringArray ({ "https://kelmar.audio/downloads/vexo1.zip" }));
}
#endif

TEST (EditorWindow, KeysBehindTheOpenHubChangeNoParameter)
{
    EditorWindow w;
    ASSERT_TRUE (w.window.isNotEmpty()) << "no window titled " << windowTitle;

    // Two field edits (Full -> Mono -> Stereo) and one undone: every key has work it could do.
    auto& field = w.find<FocusSelector> (*w.editor);
    using namespace EditorLayout;
    const auto origin = w.editor->getScreenPosition();
    w.click (origin + cellCentre (fieldCells, 1, fieldRow));
    w.click (origin + cellCentre (fieldCells, 2, fieldRow));
    w.key ("ctrl+z");
    ASSERT_EQ ((int) w.value (P::field), 1);
    ASSERT_EQ (field.getSelectedIndex(), 1);
    w.processor.getValueTreeState().getParameter (P::amount)->setValueNotifyingHost (0.4f);

    w.click (origin + juce::Point<int> (34, 34)); // the logo
    ASSERT_TRUE (w.pumpUntil ([&] { return w.hub().isVisible(); }, 3000));
    XDesktop::save (w.look (hubCardShown).crop(), "editor-window-keys-1-hub-open");

    for (const auto* combination : { "ctrl+z", "ctrl+shift+z", "ctrl+y", "ctrl+i" })
    {
        w.key (combination);
        EXPECT_TRUE (w.hub().isVisible()) << combination;
        EXPECT_EQ ((int) w.value (P::field), 1) << combination;
        EXPECT_NEAR (w.value (P::amount), 0.4f, 1.0e-3f) << combination;
    }
    XDesktop::save (w.look (hubCardShown).crop(), "editor-window-keys-2-after-keys");

    w.key ("Escape");
    const auto closed = w.look (editorUncovered);
    XDesktop::save (closed.crop(), "editor-window-keys-3-closed");
    EXPECT_FALSE (w.hub().isVisible()) << "Escape did not close the hub";
    EXPECT_EQ (closed.selectedCell (fieldCells, fieldRow), 1);

    // With the hub closed the keys are the editor's again.
    w.key ("ctrl+z");
    EXPECT_EQ ((int) w.value (P::field), 0);
}

TEST (EditorWindow, ARunOfWheelNotchesIsOneEditAndShiftScrollsFinely)
{
    EditorWindow w;
    ASSERT_TRUE (w.window.isNotEmpty()) << "no window titled " << windowTitle;
    GestureCount host (*w.processor.getValueTreeState().getParameter (P::amount));

    const auto knob = w.editor->getScreenPosition() + EditorLayout::knobCentre;
    XDesktop::moveTo (knob);
    ASSERT_TRUE (w.pumpUntil ([&] { return w.seen.at == knob; }, 10000));

    // Twenty notches up, 30 ms apart, as a user spins the wheel.
    XDesktop::run ({ "xdotool", "click", "--repeat", "20", "--delay", "30", "4" });
    ASSERT_TRUE (w.pumpUntil ([&] { return w.value (P::amount) > 0.3f; }, 3000));
    ASSERT_TRUE (w.pumpUntil ([&] { return ! w.knob().isWheelEditOpen(); }, 3000));
    const auto scrolled = w.value (P::amount);
    EXPECT_EQ (host.begun.load(), 1) << "one host gesture for the whole run";
    EXPECT_EQ (host.depth.load(), 0);
    const auto seen = w.look ([] (const EditorOnScreen& e) { return e.knobArcLitAt (0.5f); });
    XDesktop::save (seen.crop(), "editor-window-wheel-1-scrolled");
    EXPECT_TRUE (seen.knobArcLitAt (0.5f));

    // One Ctrl-Z takes the whole run back.
    w.click (w.editor->getScreenPosition() + juce::Point<int> (304, 150)); // the panel: gives the editor the keys
    w.key ("ctrl+z");
    EXPECT_NEAR (w.value (P::amount), 0.0f, 1.0e-6f);
    const auto undone = w.look ([] (const EditorOnScreen& e) { return ! e.knobArcLitAt (0.1f); });
    XDesktop::save (undone.crop(), "editor-window-wheel-2-undone");
    w.key ("ctrl+z");
    EXPECT_NEAR (w.value (P::amount), 0.0f, 1.0e-6f);
    EXPECT_NEAR (w.value (P::field), 0.0f, 1.0e-6f);

    // Four notches with Shift held go a tenth as far as four without.
    XDesktop::moveTo (knob);
    XDesktop::run ({ "xdotool", "click", "--repeat", "4", "--delay", "30", "4" });
    ASSERT_TRUE (w.pumpUntil ([&] { return ! w.knob().isWheelEditOpen() && w.value (P::amount) > 0.0f; }, 3000));
    const auto coarse = w.value (P::amount);
    w.processor.getValueTreeState().getParameter (P::amount)->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (w.pumpUntil ([&] { return w.knob().getValue() == 0.0; }, 10000));
    XDesktop::run ({ "xdotool", "keydown", "shift", "click", "--repeat", "4", "--delay", "30", "4", "keyup", "shift" });
    ASSERT_TRUE (w.pumpUntil ([&] { return ! w.knob().isWheelEditOpen() && w.value (P::amount) > 0.0f; }, 3000));
    EXPECT_NEAR (w.value (P::amount), coarse / 10.0f, 0.002f);
    std::cout << "[ measure  ] 20 notches: " << scrolled << ", 4 notches: " << coarse << ", 4 with Shift: " << w.value (P::amount) << std::endl;
}
