// The UI binary itself under a host of our own (Lv2UiHost): embedded in the host's window at its
// fixed size, scaled by the host's factor, following the ports the host reports, and sending a
// real click and a real knob drag as port writes inside ui:touch gestures. Closed and opened
// again, as hosts do with plug-in windows.

#include "EditorOnScreen.h"
#include "Lv2UiHost.h"
#include "XDesktop.h"

#include <gtest/gtest.h>

namespace
{
    using namespace EditorLayout;

    // The control ports, as the bundle's data numbers them.
    constexpr uint32_t amountPort = 4, modePort = 5, fieldPort = 7, rangePort = 8;

    std::optional<EditorOnScreen> editorOnScreen (Lv2UiHost& host, const std::function<bool (const EditorOnScreen&)>& condition)
    {
        std::optional<EditorOnScreen> seen;
        host.idleUntil (
            [&] {
                const auto screen = XDesktop::capture();
                if (const auto origin = EditorOnScreen::find (screen))
                {
                    seen.emplace (screen, *origin);
                    return condition (*seen);
                }
                return false;
            },
            15000);
        return seen;
    }

    // The hub's card: 448 × 200 at (16, 35), outlined, over the dimmed editor.
    bool hubShown (const EditorOnScreen& e)
    {
        const juce::Colour cardBorder { 0xFF333333 };
        return e.pixel (16, 35) == cardBorder && e.pixel (463, 234) == cardBorder && e.pixel (15, 35) != cardBorder
               && e.pixel (16, 34) != cardBorder;
    }

    /** The hub dims the editor, so it is found by the card alone, at the origin it had before. */
    bool hubShownAt (juce::Point<int> origin)
    {
        const auto screen = XDesktop::capture();
        return hubShown (EditorOnScreen (screen, origin));
    }

    bool hasRelease (const std::vector<PortCall>& calls, uint32_t port)
    {
        for (const auto& c : calls)
            if (c.kind == PortCall::Kind::release && c.port == port)
                return true;
        return false;
    }
}

TEST (Lv2UiHost, embedsAtItsFixedSizeFollowsPortsAndSendsClicksAndDragsAsTouchedWrites)
{
    Lv2UiHost host (juce::File (VEXO_LV2_BUNDLE).getChildFile ("Vexo1_ui.so"), VEXO_LV2_URI "#ui");
    ASSERT_TRUE (host.isLoaded()) << host.loadError();

    // A host that cannot give a parent window gets no UI, and nothing else happens.
    EXPECT_FALSE (host.open (1.0f, false));
    EXPECT_TRUE (host.sizes.empty());

    ASSERT_TRUE (host.open (1.0f));
    EXPECT_TRUE (host.hasIdleInterface());
    EXPECT_NE (host.getWidgetWindow(), 0u);
    ASSERT_FALSE (host.sizes.empty());
    EXPECT_EQ (host.sizes.back(), (std::pair<int, int> { 480, 270 }));

    // The host's values, shown as they arrive and never written back.
    host.portEvent (fieldPort, 2.0f);
    host.portEvent (rangePort, 1.0f);
    host.portEvent (modePort, 1.0f);
    auto shown = editorOnScreen (host, [] (const EditorOnScreen& e) {
        return e.selectedCell (fieldCells, fieldRow) == 2 && e.selectedCell (rangeCells, rangeRow) == 1
               && e.selectedCell (modeCells, modeRow) == 1;
    });
    ASSERT_TRUE (shown.has_value()) << "no editor in the host's window";
    XDesktop::save (shown->getScreen(), "lv2-ui-host-port-events");
    EXPECT_EQ (shown->selectedCell (fieldCells, fieldRow), 2);
    EXPECT_EQ (shown->selectedCell (rangeCells, rangeRow), 1);
    EXPECT_EQ (shown->selectedCell (modeCells, modeRow), 1);
    EXPECT_TRUE (host.calls.empty()) << "a host value went back out";

    // A real click on a cell: one gesture around one write.
    XDesktop::click (shown->toScreen (cellCentre (rangeCells, 3, rangeRow).x, rangeRow));
    ASSERT_TRUE (host.idleUntil ([&] { return hasRelease (host.calls, rangePort); }, 5000));
    ASSERT_EQ (host.calls.size(), 3u);
    EXPECT_EQ (host.calls[0].kind, PortCall::Kind::grab);
    EXPECT_EQ (host.calls[1].kind, PortCall::Kind::write);
    EXPECT_EQ (host.calls[1].value, 3.0f);
    EXPECT_EQ (host.calls[2].kind, PortCall::Kind::release);
    for (const auto& c : host.calls)
        EXPECT_EQ (c.port, rangePort);
    host.calls.clear();

    // A real drag of the knob, 150 pixels up from 0: about half its travel, in one gesture.
    XDesktop::dragUp (shown->toScreen (knobCentre.x, knobCentre.y + 40), 150);
    ASSERT_TRUE (host.idleUntil ([&] { return hasRelease (host.calls, amountPort); }, 5000));
    ASSERT_GE (host.calls.size(), 3u);
    EXPECT_EQ (host.calls.front().kind, PortCall::Kind::grab);
    EXPECT_EQ (host.calls.back().kind, PortCall::Kind::release);
    float last = 0.0f;
    for (size_t i = 1; i + 1 < host.calls.size(); ++i)
    {
        EXPECT_EQ (host.calls[i].kind, PortCall::Kind::write);
        EXPECT_EQ (host.calls[i].port, amountPort);
        EXPECT_GE (host.calls[i].value, last) << "the amount went down during an upward drag";
        last = host.calls[i].value;
    }
    EXPECT_NEAR (last, 0.5f, 0.1f);

    shown = editorOnScreen (host, [] (const EditorOnScreen& e) { return e.knobArcLitAt (0.4f); });
    ASSERT_TRUE (shown.has_value());
    XDesktop::save (shown->crop(), "lv2-ui-host-edited");

    // The host's scale factor, later changed through the options interface.
    ASSERT_TRUE (host.setScaleFactor (2.0f));
    EXPECT_EQ (host.sizes.back(), (std::pair<int, int> { 960, 540 }));
    host.idleUntil ([] { return false; }, 300);
    XDesktop::save (XDesktop::capture(), "lv2-ui-host-scale-2");

    // Closed and opened again in the same process, first at 1.5 from the start, then at 1.
    host.close();
    host.sizes.clear();
    ASSERT_TRUE (host.open (1.5f));
    EXPECT_EQ (host.sizes.back(), (std::pair<int, int> { 720, 405 }));
    host.close();

    host.calls.clear();
    ASSERT_TRUE (host.open (0.0f));
    EXPECT_EQ (host.sizes.back(), (std::pair<int, int> { 480, 270 }));
    shown = editorOnScreen (host, [] (const EditorOnScreen& e) { return e.selectedCell (fieldCells, fieldRow) == 0; });
    ASSERT_TRUE (shown.has_value()) << "no editor after opening the UI again";

    // The hub runs on the host's idle calls like the rest: the logo opens it.
    const auto origin = shown->toScreen (0, 0);
    XDesktop::click (shown->toScreen (34, 34));
    EXPECT_TRUE (host.idleUntil ([&] { return hubShownAt (origin); }, 5000)) << "the logo did not open the hub";
    XDesktop::save (XDesktop::capture(), "lv2-ui-host-hub");
    host.close();
    EXPECT_TRUE (host.calls.empty());
}
