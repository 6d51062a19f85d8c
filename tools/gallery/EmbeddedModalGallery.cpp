// The in-window dialog over a 480 x 270 stand-in for the editor. Top: a hub-like page with tabs,
// highlighted message runs and a footnote, once with a secret and a read-only field and once
// with a custom component. Bottom: all of it at once, more than the window holds, and a short
// card (title, one line, one button).

#include "GallerySection.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "hub/EmbeddedModal.h"
#include "ProductInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    constexpr int editorWidth = 480;
    constexpr int editorHeight = 270;
    constexpr int spacing = 24;

    /** A few controls where the editor has them, to show what the scrim dims. */
    class Backdrop : public juce::Component
    {
    public:
        // Places everything at fixed coordinates for a 480 x 270 window; there is no resized(), so
        // another size would leave the controls where they are.
        Backdrop()
        {
            for (auto* button : { &previous, &init, &undo, &redo, &next })
                addAndMakeVisible (button);
            // The role is a property on the button that the look-and-feel can read when it draws,
            // so no button subclass is needed.
            init.getProperties().set (CustomLookAndFeel::getButtonRolePropertyId(), "primary");

            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // The range comes before the value because setValue clamps to the range in force.
            knob.setRange (0.0, 1.0);
            knob.setValue (0.62);
            addAndMakeVisible (knob);

            previous.setBounds (16, 48, 32, 28);
            next.setBounds (432, 48, 32, 28);
            init.setBounds (16, 226, 64, 28);
            undo.setBounds (88, 226, 64, 28);
            redo.setBounds (160, 226, 64, 28);
            knob.setBounds (300, 100, 150, 150);
        }

        // Paints only what lies behind the child controls: the header with its one-pixel rule at y
        // = 36, and the name box. The box runs from x = 56 to 424, which leaves 8 pixels to the
        // buttons on either side.
        void paint (juce::Graphics& g) override
        {
            const auto& palette = Theme::editorPalette();
            g.fillAll (palette.windowBackground);
            g.setColour (palette.headerBackground);
            g.fillRect (0, 0, editorWidth, 36);
            g.setColour (palette.border);
            g.fillRect (0, 36, editorWidth, 1);
            g.setColour (palette.textPrimary);
            g.setFont (CustomLookAndFeel::makeMonoFont (14.0f, true));
            g.drawText ("Vexo1", 16, 0, 200, 36, juce::Justification::centredLeft, false);
            g.setColour (palette.border);
            g.drawRect (56, 48, 368, 28, 1);
            g.setColour (palette.textSecondary);
            g.setFont (CustomLookAndFeel::makeMonoFont (12.0f, false));
            g.drawText ("Riser Classic", 56, 48, 368, 28, juce::Justification::centred, false);
        }

    private:
        juce::TextButton previous { "<" }, next { ">" }, init { "Init" }, undo { "Undo" }, redo { "Redo" };
        juce::Slider knob;
    };

    using Span = EmbeddedModal::MessageSpan;
    using Field = EmbeddedModal::TextField;
    using Button = EmbeddedModal::Button;

    // The base that the fuller configurations build on. It has no fields and no custom component;
    // withFields and withSwitch add those.
    EmbeddedModal::Config hubPage()
    {
        EmbeddedModal::Config config;
        config.title = "Vexo1";
        config.tabs = { "Update", "Settings", "About" };
        // Counts from 0, so this is Settings.
        config.activeTab = 1;
        // One sentence cut into three runs, with only the middle one highlighted. The spaces
        // around the name belong to the neighbouring runs, so the highlight covers the name alone.
        config.spans = { Span { "Signed in as ", false }, Span { "studio-a", true }, Span { juce::String (" on ") + ProductInfo::versionText + ".", false } };
        config.footnote = "Stored in settings.json";
        config.buttons = { Button { "Cancel", 0, false, false }, Button { "Reset", 2, false, true },
                           Button { "Save", 1, false, false } };
        return config;
    }

    // Takes the configuration by value and returns the changed copy, so calls can be nested and
    // the caller's own object is left as it was.
    EmbeddedModal::Config withFields (EmbeddedModal::Config config)
    {
        // The order matters to fieldsConfig, which removes the first entry by index. The last
        // field has an empty label, to show a row without one.
        config.fields = { Field { "user", "Email", "user@example.com", false, false, 0 },
                          Field { "password", "Password", "hunter22", true, false, 0 },
                          Field { "machine", "", "VX1-7F3A-22C9", false, true, 0 } };
        return config;
    }

    EmbeddedModal::Config withSwitch (EmbeddedModal::Config config)
    {
        // A function that makes the component, not the component itself: a configuration is copied
        // on its way through these helpers, and a unique_ptr member could not be.
        config.createComponent = [] {
            auto toggle = std::make_unique<juce::TextButton> ("Hover help: on");
            toggle->setClickingTogglesState (true);
            // Starts switched on to match its text, without sending a notification.
            toggle->setToggleState (true, juce::dontSendNotification);
            return std::unique_ptr<juce::Component> (std::move (toggle));
        };
        config.componentHeight = 28;
        return config;
    }

    /** Everything at once: more than a 270-pixel window holds, so the body gives way first. */
    EmbeddedModal::Config crowdedConfig()
    {
        return withSwitch (withFields (hubPage()));
    }

    /** The runs, a secret and a read-only field and the footnote. */
    EmbeddedModal::Config fieldsConfig()
    {
        auto config = withFields (hubPage());
        // Drops the e-mail field and keeps the secret and the read-only one.
        config.fields.remove (0);
        return config;
    }

    /** The runs, the custom component and the footnote. */
    EmbeddedModal::Config componentConfig()
    {
        return withSwitch (hubPage());
    }

    // Uses the plain message instead of runs and leaves tabs, fields and footnote unset.
    EmbeddedModal::Config shortConfig()
    {
        EmbeddedModal::Config config;
        config.title = "Update";
        config.message = juce::String (ProductInfo::productName) + " 9.0 is available.";
        config.buttons = { Button { "OK", 1, false, false } };
        return config;
    }

    // Draws one dialog over its own backdrop with the top-left corner at (x, y). Everything is
    // built and torn down inside the call, so the four pictures share nothing but the graphics
    // context.
    void drawOver (juce::Graphics& g, const EmbeddedModal::Config& config, int x, int y)
    {
        // Declared before the components that use it, so it is destroyed after them. The modal, as
        // a child of the backdrop, picks it up from its parent.
        CustomLookAndFeel lookAndFeel;
        Backdrop backdrop;
        backdrop.setLookAndFeel (&lookAndFeel);
        backdrop.setBounds (0, 0, editorWidth, editorHeight);

        EmbeddedModal modal;
        backdrop.addChildComponent (modal);
        // The modal gets the full window size before it is presented, so there is an area to lay
        // the card out in.
        modal.setBounds (backdrop.getLocalBounds());
        modal.present (config, nullptr);

        juce::Graphics::ScopedSaveState state (g);
        // Origin first, then clip: the clip is given in the backdrop's coordinates and keeps a
        // dialog from painting into its neighbour. The saved state undoes both on return.
        g.setOrigin (x, y);
        g.reduceClipRegion (backdrop.getLocalBounds());
        backdrop.paintEntireComponent (g, true);

        // Closed while the backdrop is still alive, and before the look-and-feel is detached.
        modal.dismiss (0);
        backdrop.setLookAndFeel (nullptr);
    }

    juce::Image render()
    {
        constexpr int right = editorWidth + spacing;
        constexpr int below = editorHeight + spacing;
        // Two windows and one gap each way: 984 x 564 pixels, with the right column at x = 504 and
        // the lower row at y = 294.
        juce::Image image (juce::Image::ARGB, 2 * editorWidth + spacing, 2 * editorHeight + spacing, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF1A1A1A));
        drawOver (g, fieldsConfig(), 0, 0);
        drawOver (g, componentConfig(), right, 0);
        drawOver (g, crowdedConfig(), 0, below);
        drawOver (g, shortConfig(), right, below);
        return image;
    }

    // Registered during static initialisation; the configurations and components are first built
    // when main calls render.
    const GallerySection::Add add ("embedded-modal", &render);
}
