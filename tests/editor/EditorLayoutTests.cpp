// The assembled editor as it opens: where every child sits, the background and its three panels
// by pixel probes, what a new editor shows of the processor, and the same editor drawn at twice
// the size for a high-density screen.

#include "EditorTestSupport.h"

#include "gui/Theme.h"

using EditorTest::Harness;
using LookTestImages::brightest;
using LookTestImages::near;
using LookTestImages::over;

namespace
{
    const juce::Colour windowBackground { 0xFF070707 };
    const juce::Colour panelFill { 0x38141414 };
    const juce::Rectangle<int> panels[] = { { 216, 16, 248, 36 }, { 16, 68, 280, 186 }, { 312, 68, 152, 186 } };

    juce::Colour panelInside() { return over (windowBackground, panelFill); }
    juce::Colour panelBorder() { return over (panelInside(), Theme::editorPalette().border); }

    /** Neighbouring pixels, side by side or one above the other, whose brightness differs by
        more than half the area's range: the hard steps at the edges of text and icons. */
    int hardSteps (const juce::Image& image, juce::Rectangle<int> area)
    {
        float low = 1.0f, high = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto level = image.getPixelAt (x, y).getBrightness();
                low = juce::jmin (low, level);
                high = juce::jmax (high, level);
            }

        const auto threshold = (high - low) * 0.5f;
        int steps = 0;
        for (int y = area.getY(); y < area.getBottom() - 1; ++y)
            for (int x = area.getX(); x < area.getRight() - 1; ++x)
            {
                const auto level = image.getPixelAt (x, y).getBrightness();
                if (std::abs (image.getPixelAt (x + 1, y).getBrightness() - level) > threshold)
                    ++steps;
                if (std::abs (image.getPixelAt (x, y + 1).getBrightness() - level) > threshold)
                    ++steps;
            }
        return steps;
    }

    /** Pixels that are neither (nearly) the background nor (nearly) the brightest ink: the soft
        edge of a drawing, as a fraction of the area. */
    float softEdgeShare (const juce::Image& image, juce::Rectangle<int> area)
    {
        int soft = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto level = image.getPixelAt (x, y).getBrightness();
                if (level > 0.15f && level < 0.85f)
                    ++soft;
            }
        return (float) soft / (float) area.getWidth() / (float) area.getHeight();
    }

    juce::Image renderAtScale (juce::Component& c, float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                           juce::roundToInt ((float) c.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paintEntireComponent (g, false);
        return image;
    }
}

TEST (EditorLayout, EveryChildKeepsItsPlaceAndTheWindowItsSize)
{
    Harness h;
    EXPECT_EQ (h.editor->getBounds(), juce::Rectangle<int> (0, 0, 480, 270));
    EXPECT_FALSE (h.editor->isResizable());

    struct Case
    {
        const char* child;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "header", &h.header(), { 16, 16, 184, 36 } },
        { "preset selector", &h.presetSelector(), { 224, 24, 134, 20 } },
        { "Init", &h.initButton(), { 366, 24, 42, 20 } },
        { "Undo", &h.undoButton(), { 412, 24, 20, 20 } },
        { "Redo", &h.redoButton(), { 436, 24, 20, 20 } },
        { "mode", &h.modeSelector(), { 26, 81, 260, 48 } },
        { "field", &h.fieldSelector(), { 26, 137, 260, 48 } },
        { "range", &h.rangeSelector(), { 26, 193, 260, 48 } },
        { "amount", &h.amountKnob(), { 322, 78, 132, 166 } },
        { "hub", &h.hub(), { 0, 0, 480, 270 } },
    };

    // Opening and closing the hub moves nothing: the controls stay in place underneath.
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE (pass == 0 ? "new editor" : pass == 1 ? "hub open"
                                                           : "hub closed");
        for (const auto& c : cases)
            EXPECT_EQ (c.component->getBounds(), c.bounds) << c.child;
        EXPECT_EQ (h.editor->getBounds(), juce::Rectangle<int> (0, 0, 480, 270));

        if (pass == 0)
        {
            h.editor->showPluginHub (PluginHub::settingsPage);
        }
        else if (pass == 1)
        {
            EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
        }
    }
    EXPECT_FALSE (h.hub().isVisible());
    EXPECT_FALSE (h.hoverPanel().isVisible());
}

TEST (EditorLayout, PaintsTheBackgroundAndThreeOutlinedPanels)
{
    Harness h;
    const auto image = h.render();

    struct Probe
    {
        const char* where;
        juce::Point<int> at;
        juce::Colour expected;
    };
    const Probe probes[] = {
        { "top left corner", { 2, 2 }, windowBackground },
        { "between the lower panels", { 303, 150 }, windowBackground },
        { "below the panels", { 240, 262 }, windowBackground },
        { "left of the top strip", { 208, 30 }, windowBackground },
        { "top strip inside", { 219, 20 }, panelInside() },
        { "top strip, right of Redo", { 460, 34 }, panelInside() },
        { "left panel inside", { 19, 72 }, panelInside() },
        { "left panel, low corner", { 292, 250 }, panelInside() },
        { "right panel inside", { 315, 72 }, panelInside() },
        { "right panel, low corner", { 460, 250 }, panelInside() },
        { "top strip, top left", { 216, 16 }, panelBorder() },
        { "top strip, bottom right", { 463, 51 }, panelBorder() },
        { "top strip, left edge", { 216, 34 }, panelBorder() },
        { "left panel, top edge", { 150, 68 }, panelBorder() },
        { "left panel, left edge", { 16, 160 }, panelBorder() },
        { "left panel, right edge", { 295, 160 }, panelBorder() },
        { "left panel, bottom edge", { 150, 253 }, panelBorder() },
        { "right panel, top left", { 312, 68 }, panelBorder() },
        { "right panel, right edge", { 463, 160 }, panelBorder() },
        { "right panel, bottom edge", { 390, 253 }, panelBorder() },
        { "just outside the left panel", { 15, 160 }, windowBackground },
        { "just outside the right panel", { 464, 160 }, windowBackground },
        { "just below the top strip", { 300, 52 }, windowBackground },
    };

    for (const auto& p : probes)
        EXPECT_TRUE (near (image.getPixelAt (p.at.x, p.at.y), p.expected, 1)) << p.where << " at " << p.at.toString();
}

TEST (EditorLayout, ANewEditorShowsWhatTheProcessorHolds)
{
    struct Case
    {
        const char* name;
        float amount;
        int mode, preset, field, range;
        const char* amountText;
        bool edited;
    };
    const Case cases[] = {
        { "defaults", 0.0f, 0, 0, 0, 0, "0%", false },
        { "Air as suggested", 0.25f, 1, 2, 0, 3, "25%", false },
        { "Wide, range changed", 0.63f, 0, 3, 2, 1, "63%", true },
        { "Sub Rise, mode changed", 1.0f, 1, 6, 1, 1, "100%", true },
        { "Top End, field changed", 0.5f, 1, 7, 0, 3, "50%", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Harness h ([&c] (Harness& before) {
            EditorTest::hostSet (before.processor, VexoParameters::amount, c.amount);
            EditorTest::hostSet (before.processor, VexoParameters::mode, (float) c.mode);
            EditorTest::hostSet (before.processor, VexoParameters::preset, (float) c.preset);
            EditorTest::hostSet (before.processor, VexoParameters::field, (float) c.field);
            EditorTest::hostSet (before.processor, VexoParameters::range, (float) c.range);
        });

        const auto& record = FactoryPresets::getPreset (c.preset);
        EXPECT_EQ (h.presetSelector().getPresetIndex(), c.preset);
        EXPECT_EQ (h.presetSelector().getDisplayText(), juce::String (record.name) + (c.edited ? " (edited)" : ""));
        EXPECT_EQ (h.presetSelector().isEdited(), c.edited);
        EXPECT_EQ (h.modeSelector().getSelectedIndex(), c.mode);
        EXPECT_EQ (h.fieldSelector().getSelectedIndex(), c.field);
        EXPECT_EQ (h.rangeSelector().getSelectedIndex(), c.range);
        EXPECT_EQ (h.amountKnob().getValueText(), c.amountText);
        EXPECT_FALSE (h.undoButton().isEnabled());
        EXPECT_FALSE (h.redoButton().isEnabled());

        // The description is what the preset's name offers under the pointer.
        const auto text = SelectorProbes::debugRects (h.presetSelector()).at (0);
        h.window->move (Harness::at (h.presetSelector(), text.getCentre()));
        EXPECT_EQ (h.presetSelector().getTooltip(), record.description);
        h.window->moveOutside();
    }
}

TEST (EditorLayout, DisabledUndoAndRedoDrawDimmerIconsThanEnabledOnes)
{
    Harness h;
    auto iconInk = [&h] (juce::Component& button) { return brightest (h.render(), button.getBounds()); };

    const auto undoOff = iconInk (h.undoButton());
    const auto redoOff = iconInk (h.redoButton());

    h.clickFieldCell (1);
    h.clickRangeCell (2);
    h.clickOn (h.undoButton());
    ASSERT_TRUE (h.undoButton().isEnabled() && h.redoButton().isEnabled());
    h.window->moveOutside();

    const auto undoOn = iconInk (h.undoButton());
    const auto redoOn = iconInk (h.redoButton());

    // Both icons are drawn in either state, the disabled ones at well under the enabled ink.
    EXPECT_GT (undoOff, 40);
    EXPECT_GT (redoOff, 40);
    EXPECT_GT (undoOn, 180);
    EXPECT_GT (redoOn, 180);
    EXPECT_LT (undoOff * 10, undoOn * 7) << undoOff << " vs " << undoOn;
    EXPECT_LT (redoOff * 10, redoOn * 7) << redoOff << " vs " << redoOn;
}

TEST (EditorLayout, AtTwiceTheSizeEdgesLandOnWholeDevicePixels)
{
    Harness h;
    EditorTest::hostSet (h.processor, VexoParameters::amount, 0.63f);
    h.dispatchPending();

    const auto x1 = h.render();
    const auto x2 = renderAtScale (*h.editor, 2.0f);
    ASSERT_EQ (x2.getWidth(), 960);
    ASSERT_EQ (x2.getHeight(), 540);

    // A 1-pixel outline becomes exactly two device pixels in the border colour, with the
    // background on one side and the panel's inside on the other, nothing blended between.
    for (const auto& panel : panels)
    {
        SCOPED_TRACE (panel.toString());
        const int left = panel.getX() * 2, top = panel.getY() * 2, right = panel.getRight() * 2;
        const int midY = panel.getCentreY() * 2, midX = panel.getX() * 2 + 6;

        EXPECT_TRUE (near (x2.getPixelAt (left - 1, midY), windowBackground, 0));
        EXPECT_TRUE (near (x2.getPixelAt (left, midY), panelBorder(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (left + 1, midY), panelBorder(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (left + 2, midY), panelInside(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (right - 3, midY), panelInside(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (right - 2, midY), panelBorder(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (right - 1, midY), panelBorder(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (right, midY), windowBackground, 0));
        EXPECT_TRUE (near (x2.getPixelAt (midX, top - 1), windowBackground, 0));
        EXPECT_TRUE (near (x2.getPixelAt (midX, top), panelBorder(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (midX, top + 1), panelBorder(), 1));
        EXPECT_TRUE (near (x2.getPixelAt (midX, top + 2), panelInside(), 1));
    }

    // Text, icons and the logo are drawn afresh at the device size, not enlarged from the 1x
    // drawing: an edge is still one hard step between device pixels, and an outline twice as
    // long has about twice as many of them. An enlarged and smoothed 1x drawing would spread
    // each step over two pixels and keep almost none.
    struct Area
    {
        const char* what;
        juce::Component* component;
    };
    const Area areas[] = {
        { "logo and title", &h.header() },
        { "preset name and arrows", &h.presetSelector() },
        { "Init", &h.initButton() },
        { "mode cells", &h.modeSelector() },
        { "field cells", &h.fieldSelector() },
        { "knob and its value", &h.amountKnob() },
    };
    const auto enlarged = x1.rescaled (960, 540, juce::Graphics::highResamplingQuality);
    for (const auto& a : areas)
    {
        const auto area = a.component->getBounds();
        const auto steps1 = hardSteps (x1, area);
        const auto steps2 = hardSteps (x2, area * 2);
        EXPECT_GT (steps1, 20) << a.what;
        EXPECT_GT (steps2 * 2, steps1 * 3) << a.what << ": " << steps2 << " at 2x, " << steps1 << " at 1x";

        // The measure tells the difference: the 1x drawing enlarged smoothly falls short.
        EXPECT_LT (hardSteps (enlarged, area * 2) * 2, steps1 * 3) << a.what;
        EXPECT_GE (brightest (x2, area * 2), brightest (x1, area) - 8) << a.what;
    }

    // The logo square in particular: at 2x its edges are as narrow as at 1x in device pixels.
    const auto logo1 = juce::Rectangle<int> (16, 16, 36, 36);
    EXPECT_LT (softEdgeShare (x2, logo1 * 2), softEdgeShare (x1, logo1) * 0.75f);
}
