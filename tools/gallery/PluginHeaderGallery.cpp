// The header bar at the editor's size and at 480 x 60: plain, with the update dot in both blink
// phases, with the link and the logo hovered, pressed, disabled and without a logo; then the
// logo alone, on the header's ground and on a checkerboard that shows its transparency; last,
// the header at the editor's size enlarged four times, pixel for pixel.

#include "GallerySection.h"
#include "editor/PluginHeader.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "support/HeadlessWindow.h"

#include <BinaryData.h>

namespace
{
    constexpr int margin = 16;
    constexpr int labelHeight = 14;
    constexpr int rowGap = 10;
    constexpr int columnGap = 32;

    enum class Pointer
    {
        none,
        link,
        logo,
        logoPressed
    };

    struct State
    {
        const char* label;
        bool logo = true;
        bool update = false;
        bool dotDark = false; // the dark half of the blink
        Pointer pointer = Pointer::none;
        bool disabled = false;
    };

    const State states[] = {
        { "plain" },
        { "update dot, lit", true, true },
        { "update dot, dark phase", true, true, true },
        { "link hovered", true, false, false, Pointer::link },
        { "logo hovered", true, false, false, Pointer::logo },
        { "logo pressed", true, false, false, Pointer::logoPressed },
        { "disabled, dot lit", true, true, false, Pointer::none, true },
        { "no logo, update dot", false, true },
    };

    /** The middle of the link's ink: the last but one debug rectangle without a dot. */
    juce::Point<float> linkCentre (const PluginHeader& header)
    {
        juce::Array<juce::Rectangle<int>> rects;
        header.collectDebugRects (rects);
        return rects.getLast().toFloat().getCentre();
    }

    juce::Image drawHeader (const State& state, int width, int height, CustomLookAndFeel& lf)
    {
        PluginHeader header = state.logo ? PluginHeader() : PluginHeader (juce::Image());
        header.setLookAndFeel (&lf);
        header.setBounds (0, 0, width, height);

        // In a window of its own, so that it is showing, its dot blinks with the message loop
        // and the pointer reaches it as a user's would.
        HeadlessTest::HeadlessWindow window (header);

        const auto logoCentre = juce::Point<float> (0.5f, 0.5f) * (float) height;
        if (state.pointer == Pointer::link)
            window.move (linkCentre (header));
        if (state.pointer == Pointer::logo || state.pointer == Pointer::logoPressed)
            window.move (logoCentre);
        if (state.pointer == Pointer::logoPressed)
            window.press (logoCentre);

        header.setUpdateAvailable (state.update);
        if (state.dotDark)
            HeadlessTest::runMessageLoop (750); // one toggle, at 500 ms
        header.setEnabled (! state.disabled);

        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            g.fillAll (Theme::editorPalette().headerBackground);
            header.paintEntireComponent (g, false);
        }
        header.setLookAndFeel (nullptr);
        return image;
    }

    void drawLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width)
    {
        g.setColour (Theme::editorPalette().textMuted);
        g.setFont (CustomLookAndFeel::makeMonoFont (10.0f, false));
        g.drawText (text, x, y, width, labelHeight, juce::Justification::centredLeft, true);
    }

    void drawChecker (juce::Graphics& g, juce::Rectangle<int> area)
    {
        constexpr int cell = 12;
        for (int y = area.getY(); y < area.getBottom(); y += cell)
            for (int x = area.getX(); x < area.getRight(); x += cell)
            {
                const bool odd = (((x - area.getX()) / cell) + ((y - area.getY()) / cell)) % 2 != 0;
                g.setColour (odd ? juce::Colour (0xFF3A3A3A) : juce::Colour (0xFF5A5A5A));
                g.fillRect (juce::Rectangle<int> (x, y, cell, cell).getIntersection (area));
            }
    }

    juce::Image render()
    {
        CustomLookAndFeel lf;
        const juce::Point<int> small { 184, 36 }, large { 480, 60 };
        constexpr int logoSide = 160;
        const int numStates = (int) std::size (states);

        constexpr int zoom = 4;
        const int width = margin + juce::jmax (small.x + columnGap + large.x, zoom * small.x) + margin;
        const int height = margin + numStates * (labelHeight + large.y + rowGap)
                           + labelHeight + logoSide + rowGap
                           + labelHeight + zoom * small.y + margin;

        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (Theme::editorPalette().windowBackground);

        int y = margin;
        for (const auto& state : states)
        {
            const int smallX = margin, largeX = margin + small.x + columnGap;
            drawLabel (g, state.label, smallX, y, small.x);
            drawLabel (g, juce::String (state.label) + " (480 x 60)", largeX, y, large.x);
            g.drawImageAt (drawHeader (state, small.x, small.y, lf), smallX, y + labelHeight);
            g.drawImageAt (drawHeader (state, large.x, large.y, lf), largeX, y + labelHeight);
            y += labelHeight + large.y + rowGap;
        }

        // The logo alone, as embedded (1500 x 1500), scaled down.
        const auto logo = juce::ImageFileFormat::loadFrom (BinaryData::Vexo1Logo_png, (size_t) BinaryData::Vexo1Logo_pngSize);
        drawLabel (g, "logo " + juce::String (logo.getWidth()) + " x " + juce::String (logo.getHeight()), margin, y, width);
        y += labelHeight;

        const juce::Rectangle<int> onGround (margin, y, logoSide, logoSide);
        const auto onChecker = onGround.translated (logoSide + columnGap, 0);
        g.setColour (Theme::editorPalette().headerBackground);
        g.fillRect (onGround);
        drawChecker (g, onChecker);

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        for (const auto& area : { onGround, onChecker })
            g.drawImage (logo, area.toFloat(), juce::RectanglePlacement::centred);
        y += logoSide + rowGap;

        drawLabel (g, "184 x 36 with the update dot, enlarged 4x", margin, y, width);
        y += labelHeight;
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (drawHeader (states[1], small.x, small.y, lf),
                                juce::AffineTransform::scale ((float) zoom).translated ((float) margin, (float) y));

        return image;
    }
}

static GallerySection::Add add ("plugin-header", &render);
