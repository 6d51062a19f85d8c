// Hover help as the settings file leaves it when the editor opens, and the Settings page's switch
// that turns it off at once and writes the file. Each case has a home folder of its own.

#include "EditorTestSupport.h"

#include "hub/HoverHelpSettingControl.h"

using EditorTest::Harness;

namespace
{
    /** Rests the pointer on the Init button: true when the hover panel comes up. The help has
        decided once it no longer waits for the rest to end; the time-out only turns a hang into
        a failure. */
    bool hoverHelpShows (Harness& h)
    {
        h.window->moveOutside();
        h.dispatchPending();
        const auto init = Harness::centreOf (h.initButton());
        h.window->move (init);
        h.window->move (init.translated (1.0f, 0.0f));
        EXPECT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return ! h.editor->isHoverHelpPending(); }, 10000));
        const auto shown = h.hoverPanel().isVisible();
        h.window->moveOutside();
        return shown;
    }

    /** Writes the settings file before the editor opens; a null text leaves it out. */
    Harness withSettings (const char* text, bool asFolder = false)
    {
        return Harness ([text, asFolder] (Harness& before) {
            const auto file = before.home.settingsFile();
            if (asFolder)
                file.createDirectory();
            else if (text != nullptr)
            {
                file.getParentDirectory().createDirectory();
                file.replaceWithText (text);
            }
        });
    }
}

TEST (EditorSettings, TheSettingsFileDecidesWhetherHoverHelpStartsOn)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool on;
        bool asFolder = false;
    };
    const Case cases[] = {
        { "no file", nullptr, true },
        { "boolean false", R"({"tooltips": false})", false },
        { "text false", R"({"tooltips": "false"})", false },
        { "text FALSE with blanks", R"({"tooltips": " FALSE "})", false },
        { "text False", R"({"tooltips": "False"})", false },
        { "boolean true", R"({"tooltips": true})", true },
        { "number 0", R"({"tooltips": 0})", true },
        { "text no", R"({"tooltips": "no"})", true },
        { "null", R"({"tooltips": null})", true },
        { "array", R"({"tooltips": [false]})", true },
        { "absent", R"({"other": false})", true },
        { "not JSON", "tooltips: false", true },
        { "JSON, not an object", "false", true },
        { "a folder in its place", nullptr, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto h = withSettings (c.file, c.asFolder);
        EXPECT_EQ (hoverHelpShows (h), c.on);
    }
}

TEST (EditorSettings, TheSwitchOnTheSettingsPageActsAtOnceAndWritesTheFile)
{
    Harness h;
    ASSERT_TRUE (hoverHelpShows (h));
    const auto file = h.home.settingsFile();
    EXPECT_FALSE (file.exists());

    auto clickSegment = [&h] (int segment) {
        auto& toggle = EditorTest::child<HoverHelpSettingControl> (h.hub());
        const auto rects = SelectorProbes::debugRects (toggle);
        h.click (Harness::at (toggle, rects.at ((size_t) segment).getCentre()));
    };

    // Hover help showing, then the hub opened from the logo: the panel goes with it.
    const auto init = Harness::centreOf (h.initButton());
    h.window->move (init);
    ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return h.hoverPanel().isVisible(); }, 10000));
    h.click (Harness::at (h.header(), { 18, 18 }));
    ASSERT_TRUE (h.hub().isVisible());
    EXPECT_FALSE (h.hoverPanel().isVisible());

    clickSegment (1); // Off
    EXPECT_EQ (file.loadFileAsString(), R"({"tooltips": false})");
    EXPECT_FALSE (EditorTest::child<HoverHelpSettingControl> (h.hub()).getValue());
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (hoverHelpShows (h));

    // Opened again, the page shows Off; On brings hover help back and rewrites the file.
    h.editor->showPluginHub (PluginHub::settingsPage);
    EXPECT_FALSE (EditorTest::child<HoverHelpSettingControl> (h.hub()).getValue());
    clickSegment (0);
    EXPECT_EQ (file.loadFileAsString(), R"({"tooltips": true})");
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    EXPECT_TRUE (hoverHelpShows (h));

    // A new editor reads what the switch wrote.
    h.editor->showPluginHub (PluginHub::settingsPage);
    clickSegment (1);
    h.editor.reset();
    h.editor = std::make_unique<EditorComponent> (h.processor);
    h.window->addAndMakeVisible (*h.editor);
    EXPECT_FALSE (hoverHelpShows (h));
}
