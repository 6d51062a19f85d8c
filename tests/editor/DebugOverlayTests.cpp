// The debug overlay: invisible, click-through, always on top, covering the editor, and listed
// in liveOverlays for exactly as long as it exists.

#include "support/HeadlessWindow.h"
#include "tests/support/LookTestImages.h"
#include "editor/DebugOverlay.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Opaque fill with a 3-pixel frame inset by 20, so the pictures have a known background and an
    // edge that stray drawing could disturb. At 480 by 270 the bottom bar of the frame covers rows
    // 247 to 249, so the pixel DrawsNothing reads at (240, 250) is plain background.
    class Backdrop : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xFF070707));
            g.setColour (juce::Colour (0xFF5CDCFF));
            g.drawRect (getLocalBounds().reduced (20), 3);
        }
    };

    /** An editor-sized parent with a few controls and the overlay added last, as the editor does. */
    struct Overlaid : ::testing::Test
    {
        // Members are destroyed in reverse order, so every child declared below, and the face
        // inside the knob, is gone before its parent.
        Backdrop editor;
        juce::TextButton undo { "Undo" };
        juce::Slider knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
        juce::Component face;
        DebugOverlay overlay;

        Overlaid()
        {
            editor.setSize (480, 270);
            editor.setVisible (true);
            undo.setBounds (10, 10, 80, 30);
            knob.setBounds (180, 60, 120, 120);
            // In knob coordinates. In the editor it covers x 210 to 269 and y 90 to 149, so (240,
            // 120) is its centre.
            face.setBounds (30, 30, 60, 60);
            face.setInterceptsMouseClicks (false, false);
            knob.addAndMakeVisible (face);
            editor.addAndMakeVisible (undo);
            editor.addAndMakeVisible (knob);
            // The overlay is given no bounds here: being added must be enough to make it take the
            // editor's size.
            editor.addAndMakeVisible (overlay);
        }
    };
}

//==============================================================================
TEST_F (Overlaid, CoversTheWholeEditor)
{
    EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds());

    // However it is placed or the editor resized, it takes the editor's bounds again.
    overlay.setBounds (5, 5, 10, 10);
    EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds());
    editor.setSize (500, 300);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 500, 300));
}

TEST_F (Overlaid, EveryPointReachesTheComponentUnderneath)
{
    struct Case
    {
        juce::Point<int> at;
        juce::Component* expected;
    };
    // The edges count: (479, 269) is the editor's last pixel and (89, 39) the last one of undo.
    // (185, 65) is in the knob's corner, clear of the face. Where no child takes the point,
    // getComponentAt returns the editor itself.
    const Case cases[] = {
        { { 0, 0 }, &editor },
        { { 479, 269 }, &editor },
        { { 240, 250 }, &editor },
        { { 15, 15 }, &undo },
        { { 89, 39 }, &undo },
        { { 240, 120 }, &knob }, // the face ignores clicks, so the knob takes them
        { { 185, 65 }, &knob },
    };
    for (const auto& c : cases)
        EXPECT_EQ (editor.getComponentAt (c.at), c.expected) << c.at.toString();

    // A grid of 54 by 30 points, each asked of the overlay directly and through the editor's
    // search. ASSERT stops at the first failure instead of reporting up to 1620 of them.
    for (int y = 0; y < 270; y += 9)
        for (int x = 0; x < 480; x += 9)
        {
            ASSERT_FALSE (overlay.hitTest (x, y));
            ASSERT_NE (editor.getComponentAt (x, y), &overlay);
        }
}

TEST_F (Overlaid, StaysOnTopOfLaterChildren)
{
    juce::TextButton later { "Later" };
    editor.addAndMakeVisible (later);
    // Adding the button and raising it are two separate chances to cover the overlay. The last
    // child is the topmost one.
    later.toFront (false);
    EXPECT_EQ (editor.getChildren().getLast(), &overlay);
}

TEST_F (Overlaid, AClickThroughAWindowPressesTheButton)
{
    HeadlessTest::HeadlessWindow window { { 100, 100, 480, 270 } };
    window.addAndMakeVisible (editor);

    int clicks = 0;
    undo.onClick = [&] { ++clicks; };
    // The point lies inside undo, which spans x 10 to 89 and y 10 to 39. Counting clicks catches a
    // doubled press as well as a lost one.
    window.press ({ 40, 20 });
    window.release ({ 40, 20 });
    EXPECT_EQ (clicks, 1);

    // The editor belongs to the fixture and outlives this local window, so it is detached first.
    window.removeChildComponent (&editor);
}

TEST_F (Overlaid, DrawsNothing)
{
    // Alone on a transparent image, every pixel stays transparent.
    juce::Image alone (juce::Image::ARGB, 480, 270, true);
    {
        // The inner scope ends the Graphics before the pixels are read, as a native image may
        // receive its drawing only then. Passing true below ignores the component's alpha, so
        // transparency cannot hide something that is painted.
        juce::Graphics g (alone);
        overlay.paintEntireComponent (g, true);
    }
    EXPECT_EQ (LookTestImages::countChanged (alone, juce::Colours::transparentBlack), 0);

    // Over the editor, the picture equals the editor's without it.
    const auto with = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    editor.removeChildComponent (&overlay);
    const auto without = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (LookTestImages::sameImage (with, without));
    // Two equally blank pictures would also match, so one known pixel proves that the editor was
    // drawn.
    EXPECT_EQ (with.getPixelAt (240, 250), juce::Colour (0xFF070707));
}

//==============================================================================
TEST (DebugOverlayRegistry, ListsEveryLiveOverlay)
{
    // Counts are relative to this, as other overlays may already be alive in the process.
    const int before = DebugOverlay::liveOverlays.size();

    auto first = std::make_unique<DebugOverlay>();
    auto second = std::make_unique<DebugOverlay>();
    EXPECT_EQ (DebugOverlay::liveOverlays.size(), before + 2);
    EXPECT_TRUE (DebugOverlay::liveOverlays.contains (first.get()));
    EXPECT_TRUE (DebugOverlay::liveOverlays.contains (second.get()));

    // Kept only as an address to look up after the object is gone; it is never dereferenced.
    auto* gone = second.get();
    second.reset();
    EXPECT_EQ (DebugOverlay::liveOverlays.size(), before + 1);
    EXPECT_TRUE (DebugOverlay::liveOverlays.contains (first.get()));
    EXPECT_FALSE (DebugOverlay::liveOverlays.contains (gone));

    first.reset();
    EXPECT_EQ (DebugOverlay::liveOverlays.size(), before);
}
