// An LV2 host outside our code shows the editor as the plug-in's UI: jalv's GTK front end, with
// a JACK server of its own (dummy driver, not realtime, a name no one else uses). Real clicks and
// a real knob drag in the editor change the control ports' values as jalv holds them: jalv saves
// them in its state (File > Save), and a jalv started on that state shows them in the editor.

#include "EditorOnScreen.h"
#include "LaunchedApp.h"
#include "XDesktop.h"

#include "support/PollUntil.h"
#include "tests/support/LookTestImages.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace
{
    using namespace EditorLayout;

    bool toolsMissing (juce::String& missing)
    {
        for (auto* tool : { "jackd", "jack_wait", "jalv.gtk3", "xdotool" })
            if (XDesktop::run ({ "sh", "-c", juce::String ("command -v ") + tool }).isEmpty())
                missing << tool << " ";
        return missing.isNotEmpty();
    }

    /** A JACK server of the test's own for jalv, and the environment jalv finds it and the bundle by:
        the built bundle's folder, or with findInstalled jalv's own default (~/.lv2 and the system's). */
    struct JackServer
    {
        explicit JackServer (bool findInstalled = false)
        {
            setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
            setenv ("JACK_NO_START_SERVER", "1", 1);
            setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
            if (findInstalled)
                unsetenv ("LV2_PATH");
            else
                setenv ("LV2_PATH", juce::File (VEXO_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
            XDesktop::run ({ "jack_wait", "-w", "-t", "10" }, 12000);
        }

        // One name per build tree, not a new one per run: JACK's registry holds eight servers and
        // reclaims an entry only for a server of the same name that has died, so a run stopped
        // before it could clean up costs no slot for good.
        // The jalv tests share it, one at a time (a CTest resource lock).
        const juce::String name = "vexo-jalv-ui-" + juce::String::toHexString (juce::String (VEXO_SCREENSHOT_DIR).hashCode());
        LaunchedApp jack { { "jackd", "-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" } };
    };

    /** The control ports' values in a state jalv saved: each lv2:port's symbol and pset:value. */
    std::map<juce::String, double> savedPortValues (const juce::String& text)
    {
        std::map<juce::String, double> values;
        for (int at = text.indexOf ("lv2:symbol"); at >= 0; at = text.indexOf (at + 1, "lv2:symbol"))
        {
            const auto symbol = text.substring (at).fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            const auto rest = text.substring (at);
            const int valueAt = rest.indexOf ("pset:value");
            const int nextPort = rest.indexOf (1, "lv2:symbol");
            if (valueAt < 0 || (nextPort >= 0 && valueAt > nextPort))
                continue;
            // The value as a bare number or as a typed literal ("0.5"^^xsd:float).
            const auto value = rest.substring (valueAt + 10).trimStart().trimCharactersAtStart ("\"");
            values[symbol] = value.initialSectionContainingOnly ("0123456789.-+eE").getDoubleValue();
        }
        return values;
    }

    std::optional<EditorOnScreen> waitForEditor (const std::function<bool (const EditorOnScreen&)>& condition, int timeoutMs = 15000)
    {
        const auto screen = XDesktop::waitForScreen (
            [&] (const juce::Image& s) {
                const auto origin = EditorOnScreen::find (s);
                return origin.has_value() && condition (EditorOnScreen (s, *origin));
            },
            timeoutMs);
        if (const auto origin = EditorOnScreen::find (screen))
            return EditorOnScreen (screen, *origin);
        return {};
    }

    /** jalv's visible top-level windows (its main window, an open menu, a dialog). */
    int jalvWindowCount()
    {
        auto ids = juce::StringArray::fromLines (XDesktop::run ({ "xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--class", "jalv" }).toString());
        ids.removeEmptyStrings();
        return ids.size();
    }

    /** The state jalv wrote: read once it holds the edited ports' values and reads the same twice
        in a row (the file has stopped changing). Empty when that never happens. */
    juce::String finishedState (const juce::File& stateFile)
    {
        juce::String previous, text;
        const auto finished = TestSupport::pollUntil (
            [&] {
                previous = std::exchange (text, stateFile.loadFileAsString());
                const auto values = savedPortValues (text);
                return text.isNotEmpty() && text == previous && text.trimEnd().endsWithChar ('.')
                       && values.count ("amount") && values.count ("mode") && values.count ("field") && values.count ("range");
            },
            20000, [] { juce::Thread::sleep (50); });
        return finished ? text : juce::String();
    }

    /** Waits until two screenshots in a row are the same: whatever was drawing has finished. */
    void waitForStillScreen()
    {
        juce::Image previous;
        XDesktop::waitForScreen ([&previous] (const juce::Image& screen) {
            const auto still = previous.isValid() && LookTestImages::sameImage (screen, previous);
            previous = screen.createCopy();
            return still;
        },
                                 10000);
    }

    /** jalv's File > Save: the menu by a click on the menu bar above the editor, the folder typed
        into the dialog's name field once the dialog has been drawn; the state as jalv wrote it. */
    juce::String saveState (const EditorOnScreen& editor, const juce::File& folder)
    {
        const auto before = jalvWindowCount();
        XDesktop::click (editor.toScreen (18, -12));
        if (! TestSupport::pollUntil ([&] { return jalvWindowCount() > before; }, 10000, [] { juce::Thread::sleep (50); }))
            return {};
        XDesktop::run ({ "xdotool", "key", "Down", "key", "Return" });

        const auto dialog = XDesktop::waitForWindow ("Save State", 10000);
        if (dialog.isEmpty())
            return {};

        // Each key goes in once the dialog has the focus and the screen holds still: first the
        // dialog drawn with its name field ready, then the name typed and looked up.
        XDesktop::run ({ "xdotool", "windowfocus", "--sync", dialog });
        waitForStillScreen();
        XDesktop::run ({ "xdotool", "key", "ctrl+a", "type", "--delay", "5", folder.getFullPathName() });
        waitForStillScreen();
        XDesktop::run ({ "xdotool", "key", "Return" });

        return finishedState (folder.getChildFile ("state.ttl"));
    }
}

TEST (JalvWindow, clicksAndADragInTheEditorReachTheHostsPortsAndComeBackFromItsState)
{
    juce::String missing;
    if (toolsMissing (missing))
        GTEST_SKIP() << "missing " << missing;

    JackServer server;
    ASSERT_TRUE (server.jack.isRunning()) << "the JACK server did not start";

    const juce::TemporaryFile work;
    ASSERT_TRUE (work.getFile().createDirectory());
    const auto stateFolder = work.getFile().getChildFile ("edited");
    juce::String state;

    {
        // Without -g jalv embeds the plug-in's own user interface.
        LaunchedApp jalv ({ "jalv.gtk3", VEXO_LV2_URI });

        const auto opened = waitForEditor ([] (const EditorOnScreen& e) { return e.presetTextColumns().getLength() > 20; });
        ASSERT_TRUE (opened.has_value()) << "no 480 x 270 editor on the screen";
        XDesktop::save (opened->getScreen(), "jalv-lv2-editor");

        // Exactly 480 × 270: the background stops one pixel past each edge.
        EXPECT_NE (opened->pixel (EditorOnScreen::width, 100), juce::Colour (0xFF070707));
        EXPECT_NE (opened->pixel (100, EditorOnScreen::height), juce::Colour (0xFF070707));
        EXPECT_EQ (opened->selectedCell (fieldCells, fieldRow), 0);
        EXPECT_FALSE (opened->knobArcLitAt (0.1f)) << "the knob at 0 shows no arc";

        XDesktop::click (opened->toScreen (cellCentre (fieldCells, 2, fieldRow).x, fieldRow));
        XDesktop::click (opened->toScreen (cellCentre (rangeCells, 3, rangeRow).x, rangeRow));
        XDesktop::click (opened->toScreen (cellCentre (modeCells, 1, modeRow).x, modeRow));
        // 150 pixels up from 0: half the knob's travel.
        XDesktop::dragUp (opened->toScreen (knobCentre.x, knobCentre.y + 40), 150);

        const auto edited = waitForEditor ([] (const EditorOnScreen& e) {
            return e.selectedCell (fieldCells, fieldRow) == 2 && e.selectedCell (rangeCells, rangeRow) == 3
                   && e.selectedCell (modeCells, modeRow) == 1 && e.knobArcLitAt (0.4f);
        });
        ASSERT_TRUE (edited.has_value());
        XDesktop::save (edited->crop(), "jalv-lv2-editor-edited");

        state = saveState (*edited, stateFolder);
        ASSERT_TRUE (state.isNotEmpty()) << "jalv saved no state";
    }

    // The ports as jalv holds them: what the plug-in runs on and the project keeps.
    const auto saved = savedPortValues (state);
    EXPECT_NEAR (saved.at ("amount"), 0.5, 0.1);
    EXPECT_EQ (saved.at ("mode"), 1.0);
    EXPECT_EQ (saved.at ("field"), 2.0);
    EXPECT_EQ (saved.at ("range"), 3.0);
    EXPECT_EQ (saved.count ("preset") ? saved.at ("preset") : -1.0, 0.0);

    // jalv started on that state hands the values to the editor as port events.
    LaunchedApp restored ({ "jalv.gtk3", "-l", stateFolder.getFullPathName(), VEXO_LV2_URI });
    const auto shown = waitForEditor ([] (const EditorOnScreen& e) {
        return e.selectedCell (fieldCells, fieldRow) == 2 && e.selectedCell (rangeCells, rangeRow) == 3
               && e.selectedCell (modeCells, modeRow) == 1 && e.knobArcLitAt (0.4f);
    });
    ASSERT_TRUE (shown.has_value()) << "the restored values are not in the editor";
    XDesktop::save (shown->crop(), "jalv-lv2-editor-restored");
}

// What the main job leaves a user: the bundle copied into ~/.lv2 as scripts/run.sh copies it,
// where jalv finds it with no LV2_PATH, opens our editor (not jalv's generic controls).
TEST (JalvWindow, opensTheEditorFromTheBundleInstalledInTheUsersLv2Folder)
{
    juce::String missing;
    if (toolsMissing (missing))
        GTEST_SKIP() << "missing " << missing;

    JackServer server (true);
    ASSERT_TRUE (server.jack.isRunning()) << "the JACK server did not start";

    // jalv's home is its own: the bundle is installed there, then jalv starts.
    LaunchedApp jalv ({ "sh", "-c", "mkdir -p \"$HOME/.lv2\" && cp -r \"$0\" \"$HOME/.lv2/\" && exec jalv.gtk3 \"$1\"",
                        VEXO_LV2_BUNDLE, VEXO_LV2_URI });
    const auto opened = waitForEditor ([] (const EditorOnScreen& e) { return e.presetTextColumns().getLength() > 20; });
    ASSERT_TRUE (opened.has_value()) << "no editor from the bundle in " << jalv.getHome().getFullPathName() << "/.lv2";
    XDesktop::save (opened->getScreen(), "jalv-installed-lv2-editor");
}
