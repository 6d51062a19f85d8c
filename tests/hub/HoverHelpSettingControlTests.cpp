// The hover-help switch, driven with real mouse events: a change needs press and release on the
// same segment, and each change reaches the owner once.

#include "HubTestSupport.h"

#include "hub/SettingsFile.h"
#include "hub/HoverHelpSettingControl.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

namespace
{
    // The event's own point and time also fill its mouse-down fields, so a release built here
    // looks as if it had been pressed where it ends. The cases that press one segment and release
    // on the other therefore rely on the control remembering its own mouseDown.
    juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position, juce::ModifierKeys mods)
    {
        const auto at = position.toFloat();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, at, now, 1, false };
    }

    /** Presses at one point and releases at another with the given button. */
    void click (juce::Component& component, juce::Point<int> down, juce::Point<int> up,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        // The handlers are called directly, with no hit test, so a release outside the bounds
        // still reaches the control, as it does in JUCE while a button is held.
        component.mouseDown (mouseEvent (component, down, button));
        component.mouseUp (mouseEvent (component, up, button));
    }

    // Centres of the two 64 pixel segments: 0 + 32 for On, 68 + 32 for Off, both half way down a
    // height of 28.
    const juce::Point<int> onPoint { 32, 14 };
    const juce::Point<int> offPoint { 100, 14 };

    struct Fixture
    {
        // The callback captures this, so a Fixture has to stay where it was built.
        explicit Fixture (bool initial)
            : control (initial, [this] (bool value) { toggles.add (value); })
        {
            // The segments end at x = 132, which leaves 68 empty pixels on the right for clicks
            // that hit neither.
            control.setBounds (0, 0, 200, 28);
        }

        // Declared before control, so the array the callback writes to is built first and
        // destroyed last.
        juce::Array<bool> toggles;
        HoverHelpSettingControl control;
    };
}

TEST (HoverHelpSettingControl, SegmentsSitAtTheLeftEdgeCentredVertically)
{
    Fixture f (true);
    juce::Array<juce::Rectangle<int>> rects;
    f.control.collectDebugRects (rects);
    EXPECT_EQ (rects, juce::Array<juce::Rectangle<int>> ({ juce::Rectangle<int> { 0, 0, 64, 28 }, juce::Rectangle<int> { 68, 0, 64, 28 } }));

    // The spare height of 40 - 28 = 12 is split in half, giving y = 6.
    f.control.setBounds (0, 0, 300, 40);
    rects.clear();
    f.control.collectDebugRects (rects);
    EXPECT_EQ (rects, juce::Array<juce::Rectangle<int>> ({ juce::Rectangle<int> { 0, 6, 64, 28 }, juce::Rectangle<int> { 68, 6, 64, 28 } }));

    // Less height than a segment would centre at a negative y; the top is held at 0 instead.
    f.control.setBounds (0, 0, 100, 10);
    rects.clear();
    f.control.collectDebugRects (rects);
    EXPECT_EQ (rects[0].getY(), 0);

    // Without bounds there are no segments to report, but the pointing hand is already set by
    // construction.
    HoverHelpSettingControl unplaced (true, {});
    rects.clear();
    unplaced.collectDebugRects (rects);
    EXPECT_TRUE (rects.isEmpty());
    EXPECT_EQ (unplaced.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (HoverHelpSettingControl, ClickTable)
{
    struct Case
    {
        const char* what;
        bool initial;
        juce::Point<int> down, up;
        juce::ModifierKeys button;
        // Values the callback must receive, in order; empty means it is not called and the value
        // stays at initial.
        juce::Array<bool> toggles;
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // The gap covers x = 64 to 67, hence the click at 66. The last case keeps an x inside Off but
    // releases at y = 40, below the control, so the height counts too.
    const Case cases[] = {
        { "click Off while on", true, offPoint, offPoint, left, { false } },
        { "click On while off", false, onPoint, onPoint, left, { true } },
        { "click the selected segment", true, onPoint, onPoint, left, {} },
        { "press On, release Off", true, onPoint, offPoint, left, {} },
        { "press Off, release On", true, offPoint, onPoint, left, {} },
        { "right click on Off", true, offPoint, offPoint, right, {} },
        { "click the gap", true, { 66, 14 }, { 66, 14 }, left, {} },
        { "click past the segments", true, { 180, 14 }, { 180, 14 }, left, {} },
        { "press Off, release outside", true, offPoint, { 100, 40 }, left, {} },
    };

    for (const auto& c : cases)
    {
        Fixture f (c.initial);
        click (f.control, c.down, c.up, c.button);
        EXPECT_EQ (f.toggles, c.toggles) << c.what;
        EXPECT_EQ (f.control.getValue(), c.toggles.isEmpty() ? c.initial : c.toggles.getLast()) << c.what;
    }
}

TEST (HoverHelpSettingControl, ReleaseWithoutAPressChangesNothing)
{
    Fixture f (true);
    click (f.control, offPoint, { 180, 14 });
    // The first click ended its press on empty space. This lone release on Off must not complete
    // that earlier press.
    f.control.mouseUp (mouseEvent (f.control, offPoint, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (f.toggles.isEmpty());

    click (f.control, offPoint, offPoint);
    click (f.control, onPoint, onPoint);
    EXPECT_EQ (f.toggles, juce::Array<bool> ({ false, true }));
}

TEST (HoverHelpSettingControl, EachChangeRewritesTheSettingsFile)
{
    HubTestSupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("KELMAR/Vexo1/settings.json");
    int writes = 0;

    // Nothing here creates the file before it is read, so the value expected below is the default,
    // on.
    HoverHelpSettingControl control (SettingsFile::readHoverHelpEnabled (file), [&] (bool value) {
        ++writes;
        SettingsFile::writeHoverHelpEnabled (value, file);
    });
    control.setBounds (0, 0, 200, 28);
    EXPECT_TRUE (control.getValue());

    click (control, offPoint, offPoint);
    EXPECT_EQ (file.loadFileAsString(), R"({"tooltips": false})");

    // Off is already selected, so the second click must not call back and the count stays at 1.
    click (control, offPoint, offPoint);
    EXPECT_EQ (writes, 1);

    HoverHelpSettingControl reopened (SettingsFile::readHoverHelpEnabled (file), {});
    EXPECT_FALSE (reopened.getValue());
}

TEST (HoverHelpSettingControl, PaintsTheSelectedSegmentInTheAccent)
{
    const auto& palette = Theme::editorPalette();
    CustomLookAndFeel lookAndFeel;

    for (const bool value : { true, false })
    {
        HoverHelpSettingControl control (value, {});
        control.setLookAndFeel (&lookAndFeel);
        control.setBounds (0, 0, 140, 28);

        // Created cleared, so pixels the control leaves alone stay transparent.
        juce::Image image (juce::Image::ARGB, 140, 28, true);
        {
            // The inner scope destroys the Graphics before pixels are read, so all drawing has
            // reached the image.
            juce::Graphics g (image);
            control.paintEntireComponent (g, false);
        }

        // Left edge of each segment, where the outline colour shows at mid height; 3 pixels
        // further in, the unselected one shows its fill.
        const auto selectedX = value ? 0 : 68;
        const auto otherX = value ? 68 : 0;
        EXPECT_EQ (image.getPixelAt (selectedX, 14).getARGB(), palette.accent.getARGB()) << value;
        EXPECT_EQ (image.getPixelAt (otherX, 14).getARGB(), palette.border.getARGB()) << value;
        EXPECT_EQ (image.getPixelAt (otherX + 3, 3).getARGB(), palette.fieldBackground.getARGB()) << value;
        // x = 134 lies past the last segment's end at 132, where nothing may be painted.
        EXPECT_TRUE (image.getPixelAt (134, 14).isTransparent());

        // Detached before the next pass; lookAndFeel outlives each control, and JUCE expects no
        // component to still use it when it is destroyed.
        control.setLookAndFeel (nullptr);
    }
}
