#pragma once

// Shared probes of the selector tests: a host-side parameter listener, the parameter tree's
// stored value, debug rectangles and pixel probes of a rendered selector.

#include "support/HeadlessWindow.h"
#include "gui/Theme.h"
#include "tests/support/LookTestImages.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace juce
{
    // Readable rectangles in failure messages.
    inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << "(" << r.toString() << ")"; }
}

namespace SelectorProbes
{
    using LookTestImages::brightest;

    /** What a host sees of one parameter: every value it is told about and every gesture. */
    class HostListener : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostListener (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~HostListener() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        std::vector<float> values;
        int gestures = 0;

    private:
        juce::AudioProcessorParameter& parameter;
    };

    /** The plain value the parameter tree holds for the id, once the tree's own timer has
        flushed the parameter into it (bounded wait). */
    inline juce::var waitForTreeValue (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                       const juce::var& expected)
    {
        auto read = [&] { return state.state.getChildWithProperty ("id", id).getProperty ("value"); };
        HeadlessTest::runMessageLoopUntil ([&] { return read() == expected; }, 1000);
        return read();
    }

    /** The rectangles a provider appends to an empty list. */
    template <typename Provider>
    std::vector<juce::Rectangle<int>> debugRects (const Provider& provider)
    {
        juce::Array<juce::Rectangle<int>> rects;
        provider.collectDebugRects (rects);
        return { rects.begin(), rects.end() };
    }

    struct CellColours
    {
        juce::Colour outline;
        juce::Colour fill;
    };

    /** What a cell shows in each of its states. */
    struct CellLooks
    {
        CellColours idle, selected, selectedPressed, hovered, pressed, disabled;
    };

    inline CellLooks cellLooks()
    {
        const auto& p = Theme::editorPalette();
        return { { p.border, juce::Colours::transparentBlack },
                 { p.accent.withAlpha ((juce::uint8) 0xF2), p.accent.withAlpha ((juce::uint8) 0x33) },
                 { p.accent, p.accent.withAlpha ((juce::uint8) 0x47) },
                 { p.borderHover, p.controlFillActive.withAlpha ((juce::uint8) 0xA6) },
                 { p.borderHover, p.controlFillActive },
                 { p.border.withAlpha ((juce::uint8) 0x8C), p.cardBackground.withAlpha ((juce::uint8) 0x0F) } };
    }

    /** The outline pixel in the middle of the left edge and a fill pixel in the corner, clear of the label. */
    inline ::testing::AssertionResult cellShows (const juce::Image& image, juce::Rectangle<int> cell,
                                                 juce::Colour canvas, CellColours expected)
    {
        const auto outline = image.getPixelAt (cell.getX(), cell.getCentreY());
        const auto fill = image.getPixelAt (cell.getX() + 3, cell.getY() + 3);
        // The outline is drawn over the fill.
        const auto filled = LookTestImages::over (canvas, expected.fill);
        const auto outlineCheck = LookTestImages::near (outline, LookTestImages::over (filled, expected.outline));
        if (! outlineCheck)
            return ::testing::AssertionFailure() << "outline: " << outlineCheck.message();
        const auto fillCheck = LookTestImages::near (fill, filled);
        if (! fillCheck)
            return ::testing::AssertionFailure() << "fill: " << fillCheck.message();
        return ::testing::AssertionSuccess();
    }
}
