// The editor as an LV2 UI sees its plug-in: every edit in the real editor (clicks, a knob drag,
// preset steps, Init, undo and redo) goes out as port writes inside host gestures, and what the
// host reports comes in, repaired as the plug-in reads it, without going out again.

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/PortCall.h"

#include "lv2/Lv2Ports.h"
#include "lv2/ui/PortBridge.h"

#include <cmath>
#include <limits>
#include <map>

using EditorTest::Harness;
namespace P = VexoParameters;

namespace
{
    /** The harness's editor with a bridge that records what would reach the host. */
    struct BridgedEditor
    {
        Harness h;
        std::vector<PortCall> calls;
        PortBridge bridge {
            h.processor, [this] (uint32_t port, float value) { calls.push_back ({ PortCall::Kind::write, port, value }); },
            [this] (uint32_t port, bool grabbed) { calls.push_back ({ grabbed ? PortCall::Kind::grab : PortCall::Kind::release, port, 0.0f }); }
        };

        /** The calls since the last look, and forget them. */
        std::vector<PortCall> take()
        {
            h.dispatchPending();
            auto taken = std::move (calls);
            calls.clear();
            return taken;
        }
    };

    constexpr uint32_t amountPort = Lv2Ports::amount, modePort = Lv2Ports::mode, presetPort = Lv2Ports::preset,
                       fieldPort = Lv2Ports::field, rangePort = Lv2Ports::range;

    /** Every write happens while its port is grabbed, every grab is let go, and the last value
        written to each port is returned. */
    std::map<uint32_t, float> checkGestures (const std::vector<PortCall>& calls)
    {
        std::map<uint32_t, int> held;
        std::map<uint32_t, float> last;
        for (const auto& c : calls)
        {
            if (c.kind == PortCall::Kind::grab)
                ++held[c.port];
            else if (c.kind == PortCall::Kind::release)
                EXPECT_GE (--held[c.port], 0) << "port " << c.port << " let go without a grab";
            else
            {
                EXPECT_GT (held[c.port], 0) << "port " << c.port << " written outside a gesture";
                last[c.port] = c.value;
            }
        }
        for (const auto& [port, count] : held)
            EXPECT_EQ (count, 0) << "port " << port << " left grabbed";
        return last;
    }
}

TEST (PortBridge, EveryEditInTheEditorReachesItsPortsInsideHostGestures)
{
    BridgedEditor b;

    struct Case
    {
        const char* name;
        std::function<void (Harness&)> act;
        std::map<uint32_t, float> written; // the last value written to each port, and no other port
    };

    const Case cases[] = {
        { "field cell", [] (Harness& h) { h.clickFieldCell (2); }, { { fieldPort, 2.0f } } },
        { "range cell", [] (Harness& h) { h.clickRangeCell (3); }, { { rangePort, 3.0f } } },
        { "mode cell", [] (Harness& h) { h.clickModeCell (1); }, { { modePort, 1.0f } } },
        // "Clear" (record 1) brings its own mode (Soft, as already set), field and range; the amount stays.
        { "next preset", [] (Harness& h) { h.clickNext(); }, { { presetPort, 1.0f }, { modePort, 1.0f }, { fieldPort, 0.0f }, { rangePort, 0.0f } } },
        // Undo writes the whole snapshot back: all five ports.
        { "undo", [] (Harness& h) { h.clickOn (h.undoButton()); }, { { amountPort, 0.0f }, { modePort, 1.0f }, { presetPort, 0.0f }, { fieldPort, 2.0f }, { rangePort, 3.0f } } },
        { "redo", [] (Harness& h) { h.ctrlShift ('z'); }, { { amountPort, 0.0f }, { modePort, 1.0f }, { presetPort, 1.0f }, { fieldPort, 0.0f }, { rangePort, 0.0f } } },
        { "init", [] (Harness& h) { h.clickOn (h.initButton()); }, { { amountPort, 0.0f }, { modePort, 0.0f }, { presetPort, 0.0f }, { fieldPort, 0.0f }, { rangePort, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.act (b.h);
        const auto calls = b.take();
        ASSERT_FALSE (calls.empty());
        EXPECT_EQ (checkGestures (calls), c.written);
    }
}

TEST (PortBridge, AKnobDragWritesTheAmountAsOneGestureEndingOnTheModelsValue)
{
    BridgedEditor b;
    b.h.dragKnob (60.0f, 6);
    const auto calls = b.take();

    ASSERT_GE (calls.size(), 3u);
    EXPECT_EQ (calls.front().kind, PortCall::Kind::grab);
    EXPECT_EQ (calls.back().kind, PortCall::Kind::release);
    const auto last = checkGestures (calls);
    ASSERT_EQ (last.size(), 1u);
    EXPECT_GT (last.at (amountPort), 0.1f);
    EXPECT_FLOAT_EQ (last.at (amountPort), b.h.value (P::amount));

    int grabs = 0;
    for (const auto& c : calls)
        grabs += c.kind == PortCall::Kind::grab ? 1 : 0;
    EXPECT_EQ (grabs, 1) << "one drag, one gesture";
}

TEST (PortBridge, HostValuesAreShownAsThePluginReadsThemAndNeverWrittenBack)
{
    BridgedEditor b;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        uint32_t port;
        float sent;
        const char* id;
        float shown;
    };

    const Case cases[] = {
        { amountPort, 0.37f, P::amount, 0.37f },
        { modePort, 1.0f, P::mode, 1.0f },
        { presetPort, 5.0f, P::preset, 5.0f },
        { fieldPort, 2.0f, P::field, 2.0f },
        { rangePort, 3.0f, P::range, 3.0f },
        // Between indices: the nearest, halves to the even one, as the engine runs it.
        { fieldPort, 1.3f, P::field, 1.0f },
        { presetPort, 6.7f, P::preset, 7.0f },
        { fieldPort, 1.5f, P::field, 2.0f },
        { modePort, 0.5f, P::mode, 0.0f },
        // Out of range: limited.
        { rangePort, 99.0f, P::range, 3.0f },
        { presetPort, -3.0f, P::preset, 0.0f },
        { amountPort, 2.0f, P::amount, 1.0f },
        { amountPort, -0.5f, P::amount, 0.0f },
        // The amount on its grid of 0.001.
        { amountPort, 0.12345f, P::amount, 0.123f },
        // Not finite: the default.
        { amountPort, 0.5f, P::amount, 0.5f },
        { amountPort, inf, P::amount, 0.0f },
        { amountPort, 0.5f, P::amount, 0.5f },
        { amountPort, nan, P::amount, 0.0f },
        { modePort, 1.0f, P::mode, 1.0f },
        { modePort, nan, P::mode, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + juce::String (c.sent));
        b.bridge.portEvent (c.port, c.sent);
        EXPECT_NEAR (b.h.value (c.id), c.shown, 1.0e-6f);
        EXPECT_TRUE (b.take().empty()) << "a host value went back out";
    }

    // And the controls show it after the message loop's turn.
    b.bridge.portEvent (fieldPort, 2.0f);
    b.bridge.portEvent (rangePort, 1.0f);
    b.bridge.portEvent (modePort, 1.0f);
    b.bridge.portEvent (amountPort, 0.25f);
    b.h.dispatchPending();
    EXPECT_EQ (b.h.fieldSelector().getSelectedIndex(), 2);
    EXPECT_EQ (b.h.rangeSelector().getSelectedIndex(), 1);
    EXPECT_EQ (b.h.modeSelector().getSelectedIndex(), 1);
    EXPECT_NEAR ((float) b.h.amountSlider().getValue(), 0.25f, 1.0e-6f);
    EXPECT_TRUE (b.take().empty());
}

TEST (PortBridge, PortsThatCarryNoParameterAreIgnored)
{
    BridgedEditor b;
    for (uint32_t port : { (uint32_t) Lv2Ports::inL, (uint32_t) Lv2Ports::outR, (uint32_t) Lv2Ports::enabled, 42u })
        b.bridge.portEvent (port, 1.0f);

    EXPECT_TRUE (b.take().empty());
    for (auto* id : P::kStateParameterIds)
        EXPECT_EQ (b.h.value (id), 0.0f) << id;
}

TEST (PortBridge, AnEditAfterAHostValueWritesOnlyTheEditedPort)
{
    // The host's echo of the editor's own write changes nothing and sends nothing.
    BridgedEditor b;
    b.h.clickFieldCell (1);
    EXPECT_EQ (checkGestures (b.take()), (std::map<uint32_t, float> { { fieldPort, 1.0f } }));

    b.bridge.portEvent (fieldPort, 1.0f);
    b.bridge.portEvent (rangePort, 2.0f);
    EXPECT_TRUE (b.take().empty());

    b.h.clickModeCell (1);
    EXPECT_EQ (checkGestures (b.take()), (std::map<uint32_t, float> { { modePort, 1.0f } }));
    EXPECT_EQ (b.h.value (P::range), 2.0f);
}

TEST (PortBridge, MapsEachParameterToItsControlPort)
{
    EXPECT_EQ (PortBridge::portOf (P::amount), (int) Lv2Ports::amount);
    EXPECT_EQ (PortBridge::portOf (P::mode), (int) Lv2Ports::mode);
    EXPECT_EQ (PortBridge::portOf (P::preset), (int) Lv2Ports::preset);
    EXPECT_EQ (PortBridge::portOf (P::field), (int) Lv2Ports::field);
    EXPECT_EQ (PortBridge::portOf (P::range), (int) Lv2Ports::range);
    EXPECT_EQ (PortBridge::portOf ("enabled"), -1);
    EXPECT_EQ (PortBridge::portOf (""), -1);
}
