// vexo1-look-gallery: draws everything the editor's look provides into one PNG, without a
// display: every icon at several sizes and colours, buttons in every role, variant and state,
// a combo box, a popup menu, sliders, scroll bars, knob rings and text at every size in use.
//
//   vexo1-look-gallery OUT.png
//
// Exits non-zero when a font is not the embedded typeface or the PNG cannot be written.

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    using LF = CustomLookAndFeel;

    // The height is fixed and not measured from the content. With the present sections the last
    // text row ends its step at y = 1400, so 60 pixels are left. Anything added beyond that is cut
    // off, and this value has to grow with it.
    constexpr int imageWidth = 1180;
    constexpr int imageHeight = 1460;
    constexpr int margin = 24;

    const juce::Colour red { 0xFFEF4444 };
    // White at 60 % opacity (0x99 is 153 of 255).
    const juce::Colour labelColour { 0x99FFFFFF };

    /** Paints into the image through a look-and-feel set on every component, as the editor will. */
    class Gallery
    {
    public:
        explicit Gallery (juce::Image& image) : g (image) {}

        // Each section takes the y where it starts and returns the y where the next one may start,
        // so the order of calls is the order on the sheet. The result is read last because any
        // text drawn on the way can still clear the flag.
        bool paint()
        {
            g.fillAll (Theme::editorPalette().windowBackground);
            int y = margin;
            y = paintTitle (y);
            y = paintIcons (y);
            y = paintButtons (y);
            y = paintWidgets (y);
            paintText (y);
            return fontsAreEmbedded;
        }

    private:
        juce::Graphics g;
        // Shared by the widgets created in the sections below. They detach from it before they are
        // destroyed.
        CustomLookAndFeel lf;
        // Starts true and is only ever cleared, so one wrong font anywhere makes the whole run
        // fail.
        bool fontsAreEmbedded = true;

        // Source of the fonts this class sets itself, which is what makes the embedded check cover
        // them. Text drawn here with a font obtained elsewhere would escape the check.
        juce::Font font (float height, bool bold)
        {
            auto f = LF::makeMonoFont (height, bold);
            // Compares typeface identity, not names. The null test is needed as well, because two
            // missing typefaces would compare equal and pass.
            if (f.getTypefacePtr() != LF::getMonoTypeface (bold) || f.getTypefacePtr() == nullptr)
                fontsAreEmbedded = false;
            return f;
        }

        // The box is six pixels higher than the font, so 10-pixel text gets 16. Text too long for
        // the width ends in an ellipsis.
        void label (const juce::String& text, int x, int y, int w = 300, float height = 10.0f, bool bold = false)
        {
            g.setFont (font (height, bold));
            g.setColour (labelColour);
            g.drawText (text, x, y, w, (int) height + 6, juce::Justification::centredLeft, true);
        }

        // Draws a rule across the sheet with the title below it. The title box ends at y + 24, so
        // the returned y + 30 leaves six pixels before the content.
        int heading (const juce::String& text, int y)
        {
            g.setColour (Theme::editorPalette().border);
            g.fillRect (margin, y, imageWidth - 2 * margin, 1);
            g.setFont (font (12.0f, true));
            g.setColour (Theme::editorPalette().accent);
            g.drawText (text, margin, y + 6, 600, 18, juce::Justification::centredLeft, true);
            return y + 30;
        }

        /** Paints a component at a position, with its children, as its parent would. */
        void place (juce::Component& c, int x, int y)
        {
            juce::Graphics::ScopedSaveState state (g);
            // The origin moves first, because the clip that follows is given in the component's
            // own coordinates. Painted without a parent, the component would otherwise be free to
            // draw over its neighbours. The saved state undoes both.
            g.setOrigin (x, y);
            g.reduceClipRegion (c.getLocalBounds());
            c.paintEntireComponent (g, true);
        }

        int paintTitle (int y)
        {
            g.setFont (font (32.0f, true));
            g.setColour (Theme::editorPalette().textPrimary);
            g.drawText ("Vexo1 look", margin, y, 400, 40, juce::Justification::centredLeft, true);

            // Regular goes on the upper line, bold 16 pixels below it. A missing typeface is
            // reported as text here instead of being dereferenced.
            for (const bool bold : { false, true })
            {
                const auto tf = LF::getMonoTypeface (bold);
                label ("typeface " + (tf != nullptr ? tf->getName() + " " + tf->getStyle() : juce::String ("missing"))
                           + " (embedded)",
                       440, y + (bold ? 20 : 4), 500, 11.0f);
            }
            return y + 54;
        }

        // Lays the icons out in cells of 124 x 150 pixels, nine to a row. Nine cells take 1116 of
        // the 1132 pixels between the margins. Icon 10 is in column 1 of the second row, so its x
        // is 24 + 124 = 148.
        int paintIcons (int y)
        {
            y = heading ("Icons: white at 9, 12, 16, 24 and 48 px; accent, disabled grey and red at 24 px", y);

            const auto names = LF::getLucideIconNames();
            const float sizes[] = { 9.0f, 12.0f, 16.0f, 24.0f, 48.0f };
            const juce::Colour colours[] = { LF::ColorScheme::ACCENT, LF::ColorScheme::TEXT_DISABLED, red };
            constexpr int cell = 62;
            constexpr int perRow = 9;

            for (int i = 0; i < names.size(); ++i)
            {
                const int x = margin + (i % perRow) * (cell * 2);
                const int top = y + (i / perRow) * 150;

                // Small sizes in a column on the left, 48 px and the colours on the right.
                float sy = (float) top;
                // The four small sizes stack with 4-pixel gaps, at offsets 0, 13, 29 and 49, and
                // end at 73. The 48-pixel entry is skipped here and drawn separately below.
                for (const float s : sizes)
                {
                    if (s < 48.0f)
                    {
                        LF::drawLucideIcon (g, names[i], { (float) x, sy, s, s }, juce::Colours::white);
                        sy += s + 4.0f;
                    }
                }
                // An offset of 30 clears the widest icon of the left column, which is 24 pixels.
                // The coloured icons start at 72, below the 48-pixel one, and end at 96, above the
                // name at 104.
                LF::drawLucideIcon (g, names[i], { (float) x + 30.0f, (float) top, 48.0f, 48.0f }, juce::Colours::white);
                for (int c = 0; c < 3; ++c)
                    LF::drawLucideIcon (g, names[i], { (float) x + 30.0f + (float) c * 28.0f, (float) top + 72.0f, 24.0f, 24.0f }, colours[c]);

                label (names[i], x, top + 104, cell * 2 - 6);
            }
            // Room is reserved for two rows whatever the number of names, which is enough for 18
            // icons. A longer list needs a larger factor here, or its third row runs into the
            // buttons.
            return y + 2 * 150 + 6;
        }

        // Draws through the look-and-feel directly, since there is no pointer to hover or press
        // the button: those two states are passed as flags, while toggled and disabled are set on
        // the button. The same button is reused for all five states, so every call sets these
        // properties afresh. Without that, the disabled sample would still be toggled on from the
        // one before it.
        void paintButton (juce::TextButton& b, int x, int y, int state)
        {
            // States: 0 standard, 1 highlighted, 2 down, 3 toggled on, 4 disabled.
            b.setClickingTogglesState (state == 3);
            b.setToggleState (state == 3, juce::dontSendNotification);
            b.setEnabled (state != 4);

            juce::Graphics::ScopedSaveState ss (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (b.getLocalBounds());
            lf.drawButtonBackground (g, b, {}, state == 1, state == 2);
            lf.drawButtonText (g, b, state == 1, state == 2);
        }

        // Draws a table with one row for each pair of role and variant and one column for each
        // state. Three roles of five rows, 30 pixels each plus 8 after every role, make 3 * 158 =
        // 474 pixels below the column titles.
        int paintButtons (int y)
        {
            y = heading ("Buttons: role and variant by state", y);

            const char* states[] = { "standard", "highlighted", "down", "toggled on", "disabled" };
            const char* roles[] = { "standard", "primary", "destructive" };
            const char* variants[] = { "text", "icon only", "icon before", "icon after", "chromeless" };
            constexpr int colW = 150, rowH = 30, labelW = 190;

            for (int s = 0; s < 5; ++s)
                label (states[s], margin + labelW + s * colW, y, colW);
            y += 18;

            for (const auto* role : roles)
            {
                for (int v = 0; v < 5; ++v)
                {
                    juce::TextButton b;
                    b.setLookAndFeel (&lf);
                    b.getProperties().set (LF::getButtonRolePropertyId(), role);
                    b.setButtonText (v == 1 ? "Undo" : "Preset");

                    // As the variant names show, the first flag asks for the icon alone and the
                    // second puts the icon before the text. That is why the next case can pass v
                    // == 2 to tell "icon before" from "icon after".
                    if (v == 1)
                        LF::setButtonIcon (b, "undo-2", true, true);
                    if (v == 2 || v == 3)
                        LF::setButtonIcon (b, "chevron-left", false, v == 2);
                    if (v == 4)
                    {
                        LF::setButtonIcon (b, "settings", false, true);
                        b.getProperties().set (LF::getButtonIconChromelessPropertyId(), true);
                    }
                    if (v == 1)
                        LF::setButtonIconSize (b, 9.0f);

                    // The icon-only button is a 26-pixel square. The others leave 30 of their
                    // column's 150 pixels free.
                    b.setSize (v == 1 ? 26 : 120, 26);
                    label (juce::String (role) + " / " + variants[v], margin, y + 6, labelW);
                    for (int s = 0; s < 5; ++s)
                        paintButton (b, margin + labelW + s * colW, y, s);
                    // The button dies at the end of this pass, so it lets go of the look-and-feel
                    // first.
                    b.setLookAndFeel (nullptr);
                    y += rowH;
                }
                y += 8;
            }
            return y + 6;
        }

        // Places five groups side by side, each x derived from the previous group: 24, 204, 404,
        // 674 and 814. Widening one group therefore means raising the offset of the next.
        int paintWidgets (int y)
        {
            y = heading ("Combo box, popup menu, sliders, scroll bars, knob rings", y);
            const int top = y + 16;

            // Combo boxes, enabled and disabled.
            label ("combo box", margin, y);
            for (int i = 0; i < 2; ++i)
            {
                juce::ComboBox box;
                box.setLookAndFeel (&lf);
                // Item ids count up from 1, because a combo box reserves 0 for "nothing selected".
                // Id 2 below is therefore "Mono".
                box.addItemList ({ "Full", "Mono", "Stereo" }, 1);
                box.setSelectedId (2, juce::dontSendNotification);
                box.setEnabled (i == 0);
                box.setBounds (0, 0, 150, 26);
                place (box, margin, top + i * 36);
                box.setLookAndFeel (nullptr);
            }

            // A popup menu: items, a highlighted one, a separator, an inactive one.
            const int menuX = margin + 180;
            label ("popup menu", menuX, y);
            {
                juce::Graphics::ScopedSaveState ss (g);
                // Padding, three items, the separator, the inactive item and padding again: 4 + 66
                // + 10 + 22 + 4 = 106. It has to match the steps of iy below, where the last item
                // ends at 80 + 22 = 102.
                const int menuH = 4 + 3 * 22 + 10 + 22 + 4;
                g.setOrigin (menuX, top);
                g.reduceClipRegion (0, 0, 170, menuH); // the menu fills its whole window
                lf.drawPopupMenuBackground (g, 170, menuH);
                int iy = 4;
                const char* items[] = { "Full", "Mono", "Stereo" };
                // The flags after the area are separator, active, highlighted, ticked and submenu,
                // so "Mono" is the highlighted item.
                for (int i = 0; i < 3; ++i, iy += 22)
                    lf.drawPopupMenuItem (g, { 0, iy, 170, 22 }, false, true, i == 1, false, false, items[i], {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, { 0, iy, 170, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
                iy += 10;
                lf.drawPopupMenuItem (g, { 0, iy, 170, 22 }, false, false, false, false, false, "Inactive", {}, nullptr, nullptr);
            }

            // Linear sliders, enabled and disabled.
            const int sliderX = menuX + 200;
            label ("linear sliders", sliderX, y);
            // Each pass draws one horizontal and one vertical slider. The horizontal ones stack
            // downwards, and the vertical ones stand beside them from x + 180, clear of their
            // 160-pixel width.
            for (int i = 0; i < 2; ++i)
            {
                juce::Slider h (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
                juce::Slider v (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
                for (auto* s : { &h, &v })
                {
                    s->setLookAndFeel (&lf);
                    s->setRange (0.0, 1.0);
                    s->setValue (0.65, juce::dontSendNotification);
                    s->setEnabled (i == 0);
                }
                h.setBounds (0, 0, 160, 24);
                v.setBounds (0, 0, 24, 110);
                place (h, sliderX, top + i * 34);
                place (v, sliderX + 180 + i * 34, top);
                h.setLookAndFeel (nullptr);
                v.setLookAndFeel (nullptr);
            }

            // Scroll bars: normal, mouse over, mouse down, no thumb.
            const int scrollX = sliderX + 270;
            label ("scroll bars", scrollX, y);
            {
                // One bar serves all the samples, because position, size, thumb and mouse state
                // are passed to the drawing call as numbers. The bar itself is never laid out.
                juce::ScrollBar bar (true);
                for (int i = 0; i < 4; ++i)
                {
                    juce::Graphics::ScopedSaveState ss (g);
                    g.setOrigin (scrollX + i * 26, top);
                    // The thumb covers 20 to 60 of the 110-pixel track. A thumb size of 0 gives
                    // the sample without a thumb.
                    lf.drawScrollbar (g, bar, 0, 0, 12, 110, true, 20, i == 3 ? 0 : 40, i == 1, i == 2);
                }
                juce::Graphics::ScopedSaveState ss (g);
                // The horizontal bar sits 10 pixels below the vertical ones, which are 110 high.
                g.setOrigin (scrollX, top + 120);
                lf.drawScrollbar (g, bar, 0, 0, 100, 12, false, 30, 40, false, false);
            }

            // Knob rings at 0, 0.5 and 1, and disabled.
            const int knobX = scrollX + 140;
            label ("knob rings", knobX, y);
            // The second 0.5 belongs to the disabled knob, so it can be compared with the enabled
            // one at the same value.
            const double values[] = { 0.0, 0.5, 1.0, 0.5 };
            for (int i = 0; i < 4; ++i)
            {
                juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
                knob.setLookAndFeel (&lf);
                knob.setRange (0.0, 1.0);
                knob.setValue (values[i], juce::dontSendNotification);
                knob.setEnabled (i != 3);
                knob.setBounds (0, 0, 100, 100);
                // Fills a grid of two by two: the fourth knob has i = 3 and lands at +110, +110.
                place (knob, knobX + (i % 2) * 110, top + (i / 2) * 110);
                knob.setLookAndFeel (nullptr);
            }

            // The knobs are the tallest group and end at top + 210, which leaves 20 pixels before
            // the next section.
            return top + 230;
        }

        void paintText (int y)
        {
            y = heading ("Text: every size the editor uses, regular and bold", y);
            const float sizes[] = { 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 32.0f };

            for (const float size : sizes)
            {
                for (const bool bold : { false, true })
                {
                    g.setFont (font (size, bold));
                    // About 90 % opacity. The cast is needed because withAlpha takes either a byte
                    // or a float, and a plain int would be ambiguous between them.
                    g.setColour (Theme::editorPalette().textPrimary.withAlpha ((juce::uint8) 0xE6));
                    // The largest size gets a shorter sample, since each weight has only half the
                    // sheet, 1132 / 2 - 8 = 558 pixels.
                    const auto sample = size > 20.0f ? "Vexo1 50%" : "Vexo1 Amount 50% Hard/Soft <> {} 0O1lI";
                    const auto text = juce::String (size, 0) + (bold ? " bold  " : " regular  ") + sample;
                    const int x = margin + (bold ? (imageWidth - 2 * margin) / 2 : 0);
                    g.drawText (text, x, y, (imageWidth - 2 * margin) / 2 - 8, (int) size + 8, juce::Justification::centredLeft, true);
                }
                // Advances once per size, after both weights, because regular and bold share a
                // line.
                y += (int) size + 10;
            }
        }
    };
}

// Returns 2 for a wrong number of arguments, 1 when the file cannot be written or a font check
// fails, and 0 otherwise. The output path goes to standard output as soon as the file is written.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vexo1-look-gallery OUT.png\n";
        return 2;
    }

    // Must come before any component or font is created and outlive them all, hence its place at
    // the top.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    // The temporary Gallery, and with it its drawing context, is gone at the end of this
    // statement, so drawing has finished before the image is encoded.
    const bool embedded = Gallery (image).paint();

    // A relative path is resolved against the working directory, while an absolute one is taken as
    // it is.
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    out.getParentDirectory().createDirectory();
    // A JUCE file stream opens an existing file at its end, so an old PNG left in place would have
    // the new one appended to it.
    out.deleteFile();

    juce::PNGImageFormat png;
    bool written = false;
    // Without a stream the flag stays false, so failing to open and failing to encode are reported
    // the same way.
    if (auto stream = out.createOutputStream())
        written = png.writeImageToStream (image, *stream);

    if (! written)
    {
        std::cerr << "vexo1-look-gallery: cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << out.getFullPathName() << "\n";

    // Checked after writing, so the picture is there to look at even when the run fails.
    if (! embedded)
    {
        std::cerr << "vexo1-look-gallery: a font is not the embedded JetBrains Mono\n";
        return 1;
    }
    return 0;
}
