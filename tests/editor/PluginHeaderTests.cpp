// The header bar: its layout from the texts' ink, the three hot zones under real mouse events,
// the link through a stand-in browser, the blinking update dot (its phases on a clock the tests
// hold, and once on the framework's timer), and the embedded logo.

#include "support/HeadlessWindow.h"
#include "editor/PluginHeader.h"
#include "editor/VisualText.h"
#include "gui/CustomLookAndFeel.h"
#include "tests/support/LookTestImages.h"

#include <BinaryData.h>

#include "ProductInfo.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    constexpr float titleHeight = 32.0f;
    constexpr float linkHeight = 10.0f;

    // The link shows the host name of the vendor's site and names it in its tooltip.
    const juce::String linkText = juce::URL (ProductInfo::vendorSite).getDomain();
    const juce::String linkTooltip = "Open " + linkText + ".";

    //==============================================================================
    juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                 juce::Point<float> downPos, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, downPos, now, 1, dragged };
    }

    const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    void move (juce::Component& c, juce::Point<float> pos)
    {
        c.mouseMove (mouseEvent (c, pos, {}, pos, false));
    }

    /** A press at one point and a release at another, with the left button unless told. */
    void click (juce::Component& c, juce::Point<float> down, juce::Point<float> up,
                bool dragged = false, juce::ModifierKeys button = leftButton)
    {
        c.mouseMove (mouseEvent (c, down, {}, down, false));
        c.mouseDown (mouseEvent (c, down, button, down, false));
        if (dragged)
            c.mouseDrag (mouseEvent (c, up, button, down, true));
        c.mouseUp (mouseEvent (c, up, button, down, dragged));
    }

    void click (juce::Component& c, juce::Point<float> at) { click (c, at, at); }

    //==============================================================================
    juce::Array<juce::Rectangle<int>> debugRects (const PluginHeader& header)
    {
        juce::Array<juce::Rectangle<int>> rects;
        header.collectDebugRects (rects);
        return rects;
    }

    juce::Image render (PluginHeader& header)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, header.getWidth()), juce::jmax (1, header.getHeight()), true);
        juce::Graphics g (image);
        header.paintEntireComponent (g, false);
        return image;
    }

    using LookTestImages::sameImage;

    /** The pixel under the centre of the update dot (the dot's hit area is centred on it). */
    juce::Colour dotPixel (PluginHeader& header)
    {
        const auto hit = header.getUpdateDotHitBounds();
        const auto centre = juce::Point<float> (hit.getRight() - 8.0f, hit.getCentreY());
        return render (header).getPixelAt ((int) centre.x, (int) centre.y);
    }

    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance)
    {
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toDisplayString (true);
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true);
    }

    bool isRed (juce::Colour c)
    {
        return c.getAlpha() > 0x30 && c.getRed() > 0xB0 && c.getGreen() < 0x60 && c.getBlue() < 0x60;
    }

    bool dotLit (PluginHeader& header) { return isRed (dotPixel (header)); }

    /** The middle of the link's ink, for a header with the logo (the logo square, the title's
        ink and the link's ink are its first debug rectangles). */
    juce::Point<float> linkPoint (const PluginHeader& header) { return debugRects (header)[2].toFloat().getCentre(); }
    juce::Point<float> logoPoint (const PluginHeader& header) { return juce::Point<float> (0.5f, 0.5f) * (float) header.getHeight(); }

    //==============================================================================
    struct HeaderTest : testing::Test
    {
        HeaderTest()
        {
            header.setLookAndFeel (&lookAndFeel);
            header.setBounds (0, 0, 480, 60);
            header.onMenuClicked = [this] { ++menuClicks; };
            header.onUpdateClicked = [this] { ++updateClicks; };
        }

        ~HeaderTest() override { header.setLookAndFeel (nullptr); }

        CustomLookAndFeel lookAndFeel;
        TestClock clock;
        PluginHeader header { clock.reader() };
        int menuClicks = 0, updateClicks = 0;
    };
}

//==============================================================================
TEST (PluginHeaderLogo, DecodesToAWhiteMarkOnATransparentSquare)
{
    const auto logo = juce::ImageFileFormat::loadFrom (BinaryData::Vexo1Logo_png, (size_t) BinaryData::Vexo1Logo_pngSize);
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 1500);
    EXPECT_EQ (logo.getHeight(), 1500);

    for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (1450, 0), juce::Point<int> (0, 1450), juce::Point<int> (1450, 1450) })
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ (logo.getPixelAt (corner.x + x, corner.y + y).getAlpha(), 0) << corner.toString();

    // Every pixel with any ink is white; a good share of the square is solid mark.
    const juce::Image::BitmapData data (logo, juce::Image::BitmapData::readOnly);
    int solid = 0, notWhite = 0;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            if (c.getAlpha() == 0xFF)
                ++solid;
            if (c.getAlpha() > 0x20 && (c.getRed() < 0xF0 || c.getGreen() < 0xF0 || c.getBlue() < 0xF0))
                ++notWhite;
        }
    EXPECT_GT (solid, 1500 * 1500 / 10);
    EXPECT_LT (solid, 1500 * 1500 / 2);
    EXPECT_EQ (notWhite, 0);
}

TEST_F (HeaderTest, HoverTintsOnlyTheMark)
{
    const auto plain = render (header);

    // A pixel of the mark and one of its transparent ground, wherever the artwork puts them.
    juce::Point<int> mark { -1, -1 }, ground { -1, -1 };
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const auto c = plain.getPixelAt (x, y);
            if (c.getAlpha() == 0xFF && c.getBlue() > 0xF0 && c.getRed() > 0xF0)
                mark = { x, y };
            if (c.getAlpha() == 0 && x > 5 && y > 5 && x < 55 && y < 55)
                ground = { x, y };
        }
    ASSERT_GE (mark.x, 0);
    ASSERT_GE (ground.x, 0);

    move (header, logoPoint (header));
    const auto hovered = render (header);
    const auto tinted = hovered.getPixelAt (mark.x, mark.y);
    EXPECT_LT (tinted.getRed(), 0xF8); // white pulled towards the accent blue
    EXPECT_GT (tinted.getBlue(), tinted.getRed());
    EXPECT_EQ (hovered.getPixelAt (ground.x, ground.y).getAlpha(), 0);
}

//==============================================================================
struct GeometryCase
{
    int width, height;
    bool logo;
    float textX;
};

class HeaderGeometry : public testing::TestWithParam<GeometryCase>
{};

TEST_P (HeaderGeometry, PlacesTextLinkBoxAndDotFromTheInk)
{
    const auto c = GetParam();
    PluginHeader header = c.logo ? PluginHeader() : PluginHeader (juce::Image());
    header.setBounds (0, 0, c.width, c.height);
    header.setUpdateAvailable (true);

    const auto title = measureVisualText (CustomLookAndFeel::makeMonoFont (titleHeight, true), "Vexo1");
    const auto link = measureVisualText (CustomLookAndFeel::makeMonoFont (linkHeight, false), linkText);
    const auto top = ((float) c.height - (title.getHeight() + link.getHeight() + 6.0f)) / 2.0f;
    const auto linkY = top + title.getHeight() + 6.0f;

    // The dot: 3 pixels, 8 after the link's ink, centred on it; its hit area starts 2 pixels
    // after the ink and is 16 high.
    const auto dotX = c.textX + link.getWidth() + 8.0f;
    const auto dotCentre = juce::Point<float> (dotX + 1.5f, linkY + link.getHeight() / 2.0f);
    const auto hit = header.getUpdateDotHitBounds();
    EXPECT_FLOAT_EQ (hit.getX(), c.textX + link.getWidth() + 2.0f);
    EXPECT_FLOAT_EQ (hit.getRight(), dotCentre.x + 8.0f);
    EXPECT_FLOAT_EQ (hit.getY(), juce::jmax (0.0f, dotCentre.y - 8.0f));
    EXPECT_FLOAT_EQ (hit.getBottom(), juce::jmin ((float) c.height, dotCentre.y + 8.0f));
    EXPECT_TRUE (dotLit (header));

    juce::Array<juce::Rectangle<int>> expected;
    if (c.logo)
        expected.add ({ 0, 0, c.height, c.height });
    expected.add (title.withPosition (c.textX, top).toNearestInt());
    expected.add (link.withPosition (c.textX, linkY).toNearestInt());
    expected.add (hit.toNearestInt());
    EXPECT_EQ (debugRects (header), expected);

    // The tooltip names each zone: the link box reaches 6 pixels before the text (but not
    // beyond the header), the logo square the full height.
    auto tooltipAt = [&] (float x, float y) {
        move (header, { x, y });
        return header.getTooltip();
    };
    const auto linkMid = linkY + link.getHeight() / 2.0f;
    const auto boxLeft = juce::jmax (0.0f, c.textX - 6.0f);
    EXPECT_EQ (tooltipAt (boxLeft, linkMid), linkTooltip);
    EXPECT_EQ (tooltipAt (c.textX + link.getWidth() + 1.9f, linkMid), linkTooltip);
    EXPECT_EQ (tooltipAt (dotCentre.x, dotCentre.y), "An update is ready.");
    EXPECT_EQ (tooltipAt (c.textX + title.getWidth() / 2.0f, top + title.getHeight() / 2.0f), "");
    if (c.logo)
    {
        EXPECT_EQ (tooltipAt (boxLeft - 0.01f, linkMid), "");
        EXPECT_EQ (tooltipAt (0.0f, 0.0f), "Open the menu.");
        const auto inside = (float) c.height - 0.01f;
        EXPECT_EQ (tooltipAt (inside, inside), "Open the menu.");
        EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    }
    else
    {
        EXPECT_EQ (tooltipAt (1.0f, 1.0f), "");
        EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::NormalCursor);
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, HeaderGeometry,
                          testing::Values (GeometryCase { 480, 60, true, 68.0f },
                                           GeometryCase { 480, 60, false, 0.0f },
                                           GeometryCase { 184, 36, true, 44.0f },
                                           GeometryCase { 184, 36, false, 0.0f }),
                          [] (const testing::TestParamInfo<GeometryCase>& param) {
                              const auto& c = param.param;
                              return std::to_string (c.width) + "x" + std::to_string (c.height) + (c.logo ? "WithLogo" : "WithoutLogo");
                          });

TEST (PluginHeaderWithoutLogo, DrawsNoMarkAndOpensNoMenu)
{
    PluginHeader header { juce::Image() };
    header.setBounds (0, 0, 480, 60);
    int menuClicks = 0;
    header.onMenuClicked = [&] { ++menuClicks; };

    // Where the logo would be: nothing drawn, nothing to click.
    const auto image = render (header);
    for (const int y : { 0, 5, 9, 51, 55, 59 })
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    for (const auto at : { juce::Point<float> (2.0f, 2.0f), juce::Point<float> (30.0f, 55.0f) })
        click (header, at);
    EXPECT_EQ (menuClicks, 0);
    EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST_F (HeaderTest, LogoAtTheEditorsSizeHasSmoothEdges)
{
    // A 1500-pixel mark drawn at 36 by sampling alone leaves hard, stepped edges; averaged
    // down, most edge pixels are partly covered.
    header.setSize (184, 36);
    const auto image = render (header);
    int partial = 0, solid = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x)
        {
            const auto alpha = image.getPixelAt (x, y).getAlpha();
            partial += alpha > 0x20 && alpha < 0xE0 ? 1 : 0;
            solid += alpha >= 0xE0 ? 1 : 0;
        }
    EXPECT_GT (solid, 100);
    EXPECT_GT (partial, 40) << solid;
}

TEST_F (HeaderTest, KeepsOnlyTheReducedLogoOncePainted)
{
    // Holding the decoded 1500-pixel mark would keep it in the framework's image cache, and
    // the cache's timer waking the process every two seconds, for as long as the editor is open.
    const auto before = render (header);
    juce::ImageCache::releaseUnusedImages();
    const auto cacheKey = (juce::int64) (juce::pointer_sized_int) BinaryData::Vexo1Logo_png;
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (cacheKey).isValid());

    // The next frame draws the same mark from the reduced copy.
    const auto after = render (header);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (after.getPixelAt (x, y), before.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (HeaderTest, DotThatWouldEndBeyondTheEdgeIsNotThere)
{
    const auto link = measureVisualText (CustomLookAndFeel::makeMonoFont (linkHeight, false), linkText);
    const auto dotRight = 68.0f + link.getWidth() + 8.0f + 3.0f;
    header.setUpdateAvailable (true);

    header.setSize ((int) std::ceil (dotRight), 60);
    EXPECT_FALSE (header.getUpdateDotHitBounds().isEmpty());

    header.setSize ((int) std::ceil (dotRight) - 1, 60);
    EXPECT_TRUE (header.getUpdateDotHitBounds().isEmpty());
    EXPECT_EQ (debugRects (header).size(), 3);

    // No dot, no hit area: a click just after the link reaches nothing.
    click (header, { 68.0f + link.getWidth() + 9.0f, 60.0f / 2.0f + 10.0f });
    EXPECT_EQ (updateClicks, 0);
    EXPECT_EQ (menuClicks, 0);
}

//==============================================================================
struct PressCase
{
    const char* name;
    juce::Point<float> down, up;
    bool dragged;
    bool rightButton;
    bool disabled;
    int menu;
    int links;
};

TEST_F (HeaderTest, MenuAndLinkFireOnPressAndReleaseInTheirOwnZone)
{
    RecordingBrowser browser;
    const auto logo = logoPoint (header);
    const auto link = linkPoint (header);
    const juce::Point<float> title { 120.0f, 20.0f };

    const PressCase cases[] = {
        { "logo click", logo, logo, false, false, false, 1, 0 },
        { "logo press, release on the link", logo, link, false, false, false, 0, 0 },
        { "logo press, drag, release on the logo", logo, logo + juce::Point<float> (3.0f, 3.0f), true, false, false, 0, 0 },
        { "logo click with the right button", logo, logo, false, true, false, 0, 0 },
        { "logo click while disabled", logo, logo, false, false, true, 0, 0 },
        { "link press, release on the logo", link, logo, false, false, false, 0, 0 },
        { "link press, drag, release on the link", link, link, true, false, false, 0, 0 },
        { "title click", title, title, false, false, false, 0, 0 },
        { "link click", link, link, false, false, false, 0, 1 },
    };

    int expectedLinks = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        menuClicks = 0;
        header.setEnabled (! c.disabled);
        click (header, c.down, c.up, c.dragged, c.rightButton ? rightButton : leftButton);
        EXPECT_EQ (menuClicks, c.menu);
        EXPECT_EQ (updateClicks, 0);
        expectedLinks += c.links;
    }

    const auto opened = browser.opened();
    ASSERT_EQ (opened.size(), expectedLinks);
    EXPECT_EQ (opened[0], juce::String (ProductInfo::vendorSite));
}

TEST_F (HeaderTest, DotFiresOnlyWhileAnUpdateIsAvailable)
{
    header.setUpdateAvailable (true);
    const auto dot = header.getUpdateDotHitBounds().getCentre();

    click (header, dot);
    EXPECT_EQ (updateClicks, 1);

    click (header, dot, dot + juce::Point<float> (1.0f, 0.0f), true); // dragged
    click (header, dot, dot, false, rightButton);
    header.setEnabled (false);
    click (header, dot);
    header.setEnabled (true);
    EXPECT_EQ (updateClicks, 1);

    header.setUpdateAvailable (false);
    EXPECT_TRUE (header.getUpdateDotHitBounds().isEmpty());
    click (header, dot);
    EXPECT_EQ (updateClicks, 1);
    EXPECT_EQ (menuClicks, 0);

    // Press on the dot, the update goes away, release: nothing.
    header.setUpdateAvailable (true);
    header.mouseDown (mouseEvent (header, dot, leftButton, dot, false));
    header.setUpdateAvailable (false);
    header.mouseUp (mouseEvent (header, dot, leftButton, dot, false));
    EXPECT_EQ (updateClicks, 1);
}

TEST_F (HeaderTest, PointerLeavingOrDisablingClearsHoverAndTooltip)
{
    const auto plain = render (header);
    move (header, linkPoint (header));
    EXPECT_EQ (header.getTooltip(), linkTooltip);
    EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_FALSE (sameImage (render (header), plain)); // brighter link, underline

    header.mouseExit (mouseEvent (header, { -5.0f, -5.0f }, {}, {}, false));
    EXPECT_EQ (header.getTooltip(), "");
    EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_TRUE (sameImage (render (header), plain));

    // Disabled over the link and the logo: no underline, no tint, as if never hovered.
    header.setEnabled (false);
    const auto disabled = render (header);
    header.setEnabled (true);
    move (header, linkPoint (header));
    header.setEnabled (false);
    EXPECT_TRUE (sameImage (render (header), disabled));
    header.setEnabled (true);
    move (header, logoPoint (header));
    header.setEnabled (false);
    EXPECT_TRUE (sameImage (render (header), disabled));
    EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::NormalCursor);

    // Moving over the zones while disabled lights nothing up and offers nothing.
    for (const auto at : { logoPoint (header), linkPoint (header) })
    {
        move (header, at);
        EXPECT_TRUE (sameImage (render (header), disabled));
        EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor::NormalCursor);
        EXPECT_EQ (header.getTooltip(), "");
    }
}

//==============================================================================
struct BlinkTest : HeaderTest
{
    /** Lets time pass on the header's clock, and the framework's timer tick if it is waiting. */
    void pass (double ms) { clock.pass (ms, header); }

    static constexpr double period = PluginHeader::blinkPeriodMs;

    // The header in a window of its own, so that it is showing.
    HeadlessTest::HeadlessWindow window { header };
};

TEST_F (BlinkTest, DotBlinksHalfASecondOnAndOff)
{
    ASSERT_TRUE (header.isShowing());
    header.setUpdateAvailable (true);
    expectColourNear (dotPixel (header), juce::Colour (0xFFD32F2F), 3);

    // A tick that comes early waits out the rest of its phase.
    for (const bool lit : { false, true, false, true })
    {
        pass (period - 1);
        EXPECT_NE (dotLit (header), lit) << "the phase ended early";
        pass (1);
        EXPECT_EQ (dotLit (header), lit);
    }

    // A tick that comes late ends its phase then, and the next phase is whole.
    pass (period + 300);
    EXPECT_FALSE (dotLit (header));
    pass (period - 1);
    EXPECT_FALSE (dotLit (header));
    pass (1);
    EXPECT_TRUE (dotLit (header));

    header.setUpdateAvailable (false);
    EXPECT_FALSE (dotLit (header));
    EXPECT_FALSE (header.isTimerRunning());
}

TEST_F (BlinkTest, DisablingFreezesThePhaseAndDimsTheDot)
{
    header.setUpdateAvailable (true);
    for (const bool wantLit : { true, false })
    {
        SCOPED_TRACE (wantLit ? "lit" : "dark");
        ASSERT_EQ (dotLit (header), wantLit);

        // The debug overlay shows the dot's hit area only while the dot is drawn.
        EXPECT_EQ (debugRects (header).size(), wantLit ? 4 : 3);

        header.setEnabled (false);
        const auto pixel = dotPixel (header);
        if (wantLit)
            expectColourNear (pixel, juce::Colour (0x59D32F2F), 4);
        else
            EXPECT_EQ (pixel.getAlpha(), 0);
        EXPECT_FALSE (header.isTimerRunning());
        pass (4 * period);
        EXPECT_EQ (dotPixel (header), pixel);

        // Enabled again, the frozen phase is taken up whole.
        header.setEnabled (true);
        pass (period - 1);
        EXPECT_EQ (dotLit (header), wantLit);
        pass (1);
        EXPECT_NE (dotLit (header), wantLit);
    }
}

TEST_F (BlinkTest, HidingStopsTheBlinkingAndShowingResumesIt)
{
    header.setUpdateAvailable (true);
    pass (period);
    ASSERT_FALSE (dotLit (header));

    header.setVisible (false);
    EXPECT_TRUE (dotLit (header)); // held lit while it cannot blink
    EXPECT_FALSE (header.isTimerRunning());
    pass (4 * period);
    EXPECT_TRUE (dotLit (header));

    header.setVisible (true);
    pass (period);
    EXPECT_FALSE (dotLit (header));
}

TEST_F (BlinkTest, AWindowThatComesBackUnannouncedStillShowsTheDot)
{
    header.setUpdateAvailable (true);
    pass (period);
    ASSERT_FALSE (dotLit (header));

    // Minimising tells the header nothing; its next tick finds it hidden and stops.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->setMinimised (true);
    pass (period);
    EXPECT_FALSE (header.isTimerRunning());
    peer->setMinimised (false);

    EXPECT_TRUE (dotLit (header));
    pass (4 * period);
    EXPECT_TRUE (dotLit (header));
}

TEST_F (BlinkTest, UpdateFoundWhileHiddenWaitsForTheHeaderToShow)
{
    header.setVisible (false);
    header.setUpdateAvailable (true);
    EXPECT_TRUE (dotLit (header));
    EXPECT_FALSE (header.isTimerRunning());
    pass (4 * period);
    EXPECT_TRUE (dotLit (header));

    header.setVisible (true);
    pass (period);
    EXPECT_FALSE (dotLit (header));
}

TEST (PluginHeaderBlink, TheFrameworksTimerBlinksTheDotOnTheSystemsClock)
{
    CustomLookAndFeel lookAndFeel;
    PluginHeader header;
    header.setLookAndFeel (&lookAndFeel);
    header.setBounds (0, 0, 480, 60);

    {
        HeadlessTest::HeadlessWindow window { header };
        header.setUpdateAvailable (true);
        ASSERT_TRUE (dotLit (header));

        // Off, then on again, with only the message loop running (the time-outs only end a hang).
        EXPECT_TRUE (HeadlessTest::runMessageLoopUntil ([&] { return ! dotLit (header); }, 10000));
        EXPECT_TRUE (HeadlessTest::runMessageLoopUntil ([&] { return dotLit (header); }, 10000));
    }

    header.setLookAndFeel (nullptr);
}
