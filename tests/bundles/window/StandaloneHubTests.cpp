// The hub in the Standalone's window: the logo opens it on Settings, "Off" stops hover help and
// writes the settings file, Escape closes it, and the About page is one tab away.

#include "StandaloneSession.h"

#include "ProductInfo.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour cardBorder { 0xFF333333 };
    const juce::Point<int> logo { 34, 34 };
    const juce::Point<int> knob = EditorLayout::knobCentre;

    // The hub's card: 448 × 200 at (16, 35), outlined, over the dimmed editor.
    bool hubShown (const EditorOnScreen& e)
    {
        return e.pixel (16, 35) == cardBorder && e.pixel (463, 234) == cardBorder && e.pixel (463, 35) == cardBorder
               && e.pixel (16, 234) == cardBorder && e.pixel (15, 35) != cardBorder && e.pixel (464, 35) != cardBorder
               && e.pixel (16, 34) != cardBorder && e.pixel (16, 235) != cardBorder;
    }

    bool editorUncovered (const EditorOnScreen& e) { return EditorOnScreen::find (e.getScreen()).has_value(); }

    // The settings page's two segments, "On" then "Off": the chosen one is outlined in accent.
    const juce::Point<int> onSegmentEdge { 32, 121 };
    const juce::Point<int> offSegment { 132, 121 };
    const juce::Point<int> offSegmentEdge { 100, 121 };

    bool hoverHelpShownAs (const EditorOnScreen& e, bool on)
    {
        return hubShown (e) && e.isAccent (onSegmentEdge.x, onSegmentEdge.y) == on && e.isAccent (offSegmentEdge.x, offSegmentEdge.y) == ! on;
    }

    // The header's tabs: the current one is drawn bright, the other dimmed.
    const juce::Rectangle<int> settingsTab { 362, 46, 50, 14 };
    const juce::Rectangle<int> aboutTab { 420, 46, 32, 14 };
    const juce::Point<int> aboutTabCentre { 435, 53 };

    bool aboutShown (const EditorOnScreen& e) { return hubShown (e) && e.brightest (aboutTab) > e.brightest (settingsTab) + 0x30; }

    /** How many pixels of the editor differ between two looks at it. */
    int changedPixels (const EditorOnScreen& a, const EditorOnScreen& b)
    {
        int changed = 0;
        for (int y = 0; y < EditorOnScreen::height; ++y)
            for (int x = 0; x < EditorOnScreen::width; ++x)
                if (a.pixel (x, y) != b.pixel (x, y))
                    ++changed;
        return changed;
    }

    // The hover panel is a box of help text: far more than a cell's hover outline.
    constexpr int hoverPanelPixels = 400;

    juce::File settingsFile (const juce::File& home)
    {
        return home.getChildFile (".config").getChildFile (ProductInfo::companyName).getChildFile (ProductInfo::productName).getChildFile ("settings.json");
    }
}

TEST (StandaloneHub, logoOpensSettingsWhoseOffStopsHoverHelpAndAboutIsOneTabAway)
{
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no window with the editor in it";
    const auto rest = session.waitFor ([] (const EditorOnScreen& e) { return e.presetTextColumns().getLength() > 0; });

    // Hover help is on without a settings file: resting on the knob brings up its panel.
    session.hover (knob);
    const auto helped = session.watch ([&] (const EditorOnScreen& e) { return changedPixels (e, rest) > hoverPanelPixels; }, 3000);
    session.save (helped, "hub-0-hover-help-on");
    ASSERT_GT (changedPixels (helped, rest), hoverPanelPixels) << "no hover help over the knob";

    session.click (logo);
    const auto settings = session.waitFor ([] (const EditorOnScreen& e) { return hoverHelpShownAs (e, true); });
    session.save (settings, "hub-1-settings");
    ASSERT_TRUE (hoverHelpShownAs (settings, true)) << "the logo did not open the hub on Settings with tooltips on";
    EXPECT_FALSE (settingsFile (session.getHome()).exists());

    session.click (offSegment);
    const auto off = session.waitFor ([] (const EditorOnScreen& e) { return hoverHelpShownAs (e, false); });
    session.save (off, "hub-2-tooltips-off");
    ASSERT_TRUE (hoverHelpShownAs (off, false));

    const auto json = juce::JSON::parse (settingsFile (session.getHome()));
    ASSERT_NE (json.getDynamicObject(), nullptr) << settingsFile (session.getHome()).loadFileAsString();
    EXPECT_EQ (json.getDynamicObject()->getProperties().size(), 1);
    EXPECT_TRUE (json["tooltips"].isBool());
    EXPECT_FALSE ((bool) json["tooltips"]);

    session.key ("Escape");
    const auto closed = session.waitFor (editorUncovered);
    session.save (closed, "hub-3-closed");
    ASSERT_TRUE (editorUncovered (closed)) << "Escape did not close the hub";

    // Resting on the knob now brings nothing up (the rest delay is 250 ms).
    session.hover (knob);
    const auto quiet = session.watch ([&] (const EditorOnScreen& e) { return changedPixels (e, closed) > hoverPanelPixels; }, 1000);
    session.save (quiet, "hub-4-hover-help-off");
    EXPECT_LE (changedPixels (quiet, closed), hoverPanelPixels) << "hover help still shows";

    session.click (logo);
    ASSERT_TRUE (hoverHelpShownAs (session.waitFor ([] (const EditorOnScreen& e) { return hoverHelpShownAs (e, false); }), false))
        << "the reopened hub forgot that tooltips are off";

    session.click (aboutTabCentre);
    const auto about = session.waitFor (aboutShown);
    session.save (about, "hub-5-about");
    EXPECT_TRUE (aboutShown (about)) << "the About tab did not open";
}
