// An LV2 host outside JUCE shows the plug-in's own window: jalv's GTK front end, with a JACK
// server of its own (dummy driver, not realtime, a name no one else uses).

#include "EditorOnScreen.h"
#include "LaunchedApp.h"
#include "XDesktop.h"

#include <gtest/gtest.h>

TEST (JalvWindow, showsThePluginsOwnEditorAtItsFixedSize)
{
    for (auto* tool : { "jackd", "jack_wait", "jalv.gtk3" })
        if (XDesktop::run ({ "sh", "-c", juce::String ("command -v ") + tool }).isEmpty())
            GTEST_SKIP() << "missing " << tool;

    const juce::String server = "vexo-window-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000));
    setenv ("JACK_DEFAULT_SERVER", server.toRawUTF8(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    setenv ("LV2_PATH", juce::File (VEXO_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);

    LaunchedApp jack ({ "jackd", "-n", server, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" });
    XDesktop::run ({ "jack_wait", "-w", "-t", "10" }, 12000);
    ASSERT_TRUE (jack.isRunning()) << "the JACK server did not start";

    // Without -g jalv embeds the plug-in's own user interface.
    LaunchedApp jalv ({ "jalv.gtk3", VEXO_LV2_URI });

    const auto screen = XDesktop::waitForScreen ([] (const juce::Image& s) { return EditorOnScreen::find (s).has_value(); }, 15000);
    XDesktop::save (screen, "jalv-lv2-editor");

    const auto origin = EditorOnScreen::find (screen);
    ASSERT_TRUE (origin.has_value()) << "no 480 x 270 editor on the screen (screenshots/jalv-lv2-editor.png)";

    // Exactly 480 × 270: the background stops one pixel past each edge.
    const EditorOnScreen editor (screen, *origin);
    EXPECT_NE (editor.pixel (EditorOnScreen::width, 100), juce::Colour (0xFF070707));
    EXPECT_NE (editor.pixel (100, EditorOnScreen::height), juce::Colour (0xFF070707));

    using namespace EditorLayout;
    EXPECT_EQ (editor.selectedCell (modeCells, modeRow), 0);
    EXPECT_EQ (editor.selectedCell (fieldCells, fieldRow), 0);
    EXPECT_EQ (editor.selectedCell (rangeCells, rangeRow), 0);
    EXPECT_GT (editor.presetTextColumns().getLength(), 20) << "no preset name";
    EXPECT_FALSE (editor.knobArcLitAt (0.1f)) << "the knob at 0 shows no arc";
    XDesktop::save (editor.crop(), "jalv-lv2-editor-only");
}
