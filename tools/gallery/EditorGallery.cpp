// The whole editor at 480 x 270 in the states a user meets: new, with the edited mark, at 63 %
// in Soft/Stereo/High, with the update dot lit, the hub on Settings, About and Update, and hover
// help showing; below them the editor drawn at twice the size for a high-density screen.

#include "GallerySection.h"
#include "processor/PluginProcessor.h"
#include "ProductInfo.h"
#include "editor/AmountKnob.h"
#include "editor/EditorComponent.h"
#include "editor/FocusSelector.h"
#include "editor/HoverHelpPanel.h"
#include "editor/PluginHeader.h"
#include "editor/SelectorCells.h"
#include "gui/CustomLookAndFeel.h"
#include "support/ChildComponents.h"
#include "support/HeadlessWindow.h"

#include <cstdlib>
#include <functional>

namespace
{
    constexpr int margin = 16;
    constexpr int labelHeight = 16;
    constexpr int gap = 24;
    constexpr int columns = 3;
    constexpr int cellWidth = EditorComponent::editorWidth;
    constexpr int cellHeight = EditorComponent::editorHeight;

    // Takes the value in the parameter's own units, such as index 7 for a preset, not the
    // normalised 0 to 1 a host would send.
    void hostSet (VexoAudioProcessor& p, const char* id, float plainValue)
    {
        VexoParameters::setPlainValue (p.getValueTreeState(), id, plainValue);
    }

    using TestSupport::childOfType;

    // Goes through screen coordinates and subtracts the top-level component's position, so it
    // works at any nesting depth. The result is what the window's mouse calls expect.
    juce::Point<float> centreInWindow (juce::Component& c)
    {
        return (c.localPointToGlobal (c.getLocalBounds().getCentre()) - c.getTopLevelComponent()->getScreenPosition()).toFloat();
    }

    /** One editor on a headless window, set up by the state's steps, then drawn. */
    struct Shot
    {
        // The steps run at different times: `before` sees only the processor, ahead of the
        // editor's construction, and `after` gets the finished editor and its window. Either may
        // be null, and updateKnown stays false when an entry leaves it out.
        const char* label;
        std::function<void (VexoAudioProcessor&)> before;
        std::function<void (EditorComponent&, HeadlessTest::HeadlessWindow&)> after;
        bool updateKnown = false;
    };

    /** The check's answer when the service knows a newer release, given without asking it. */
    UpdateChecker::Config newerRelease()
    {
        UpdateChecker::Config config;
        config.site = { "https://kelmar.audio", { "kelmar.audio" } };
        config.versionText = ProductInfo::versionText;
        config.answer = [] { return UpdateChecker::Result { true, true, "https://kelmar.audio/v.zip" }; };
        return config;
    }

    // Builds a fresh processor, editor and window for each shot, so no state carries over from one
    // to the next. The editor exists only during the call, so `draw` must finish with it before
    // returning.
    template <typename Draw>
    void take (const Shot& shot, Draw&& draw)
    {
        // Declared first so that it outlives the editor, which works on it.
        VexoAudioProcessor processor;
        if (shot.before)
            shot.before (processor);

        auto editor = shot.updateKnown ? std::make_unique<EditorComponent> (processor, newerRelease())
                                       : std::make_unique<EditorComponent> (processor);

        HeadlessTest::HeadlessWindow window (*editor);
        if (shot.updateKnown)
        {
            // Shown again as a host shows it: the check starts at once.
            editor->setVisible (false);
            editor->setVisible (true);
            auto* header = childOfType<PluginHeader> (*editor);
            // The dot has no hit area until the answer has arrived through the message loop, so
            // its bounds tell when the shot is ready. The last argument limits the wait.
            HeadlessTest::runMessageLoopUntil ([header] { return ! header->getUpdateDotHitBounds().isEmpty(); }, 5000);
        }
        if (shot.after)
            shot.after (*editor, window);
        // Lets messages posted by the steps above be handled before the picture is taken.
        HeadlessTest::runMessageLoop (20);

        draw (*editor);
        // The editor goes first, while the processor and window still exist; the short loop then
        // handles what its destruction may have posted.
        editor.reset();
        HeadlessTest::runMessageLoop (5);
    }

    // Finds the cell with the SelectorCells layout functions instead of fixed coordinates, so the
    // click follows the selector's current size. `count` must be the selector's number of choices
    // and `index` counts from 0.
    void clickCell (HeadlessTest::HeadlessWindow& window, juce::Component& selector, int index, int count)
    {
        const auto rows = SelectorCells::layoutRows (selector.getWidth(), selector.getHeight());
        const auto cell = SelectorCells::cellBounds (rows.cells, index, count).getCentre();
        window.click ((selector.localPointToGlobal (cell) - window.getScreenPosition()).toFloat());
    }

    /** The gallery never asks the vendor's service, and reads no user's settings: a home of its
        own for as long as it draws. */
    struct GalleryHome
    {
        const juce::String oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexo-gallery-home", "", false);

        GalleryHome()
        {
            setenv ("VEXO_UPDATE_CHECK", "off", 1);
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~GalleryHome()
        {
            setenv ("HOME", oldHome.toRawUTF8(), 1);
            home.deleteRecursively();
        }
    };

    void topEndAt63 (VexoAudioProcessor& p)
    {
        hostSet (p, VexoParameters::amount, 0.63f);
        hostSet (p, VexoParameters::preset, 7.0f);
        VexoParameters::applyPresetSuggestions (p.getValueTreeState(), 7);
    }

    /** The editor at twice the size, as a high-density screen draws it, into g at (x, y). */
    void drawAtTwiceTheSize (juce::Graphics& g, const Shot& shot, int x, int y)
    {
        take (shot, [&] (EditorComponent& editor) {
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (2.0f).translated ((float) x, (float) y));
            g.reduceClipRegion (editor.getLocalBounds()); // the editor fills all it is given
            editor.paintEntireComponent (g, false);
        });
    }

    juce::Image render()
    {
        const GalleryHome galleryHome;

        const Shot shots[] = {
            { "new editor", nullptr, nullptr },
            { "edited: range clicked to Low, Undo lit", nullptr,
              [] (EditorComponent& e, HeadlessTest::HeadlessWindow& w) { clickCell (w, *childOfType<FocusSelector> (e, 1), 1, 4); }, false },
            { "Top End at 63 %: Soft, Stereo, High", topEndAt63, nullptr },
            { "update dot lit", nullptr, nullptr, true },
            { "hub: Settings", nullptr, [] (EditorComponent& e, HeadlessTest::HeadlessWindow&) { e.showPluginHub (PluginHub::settingsPage); }, false },
            { "hub: About", nullptr, [] (EditorComponent& e, HeadlessTest::HeadlessWindow&) { e.showPluginHub (PluginHub::aboutPage); }, false },
            { "hub: Update", nullptr, [] (EditorComponent& e, HeadlessTest::HeadlessWindow&) { e.showPluginHub (PluginHub::defaultPage); }, true },
            { "hover help on the knob", [] (VexoAudioProcessor& p) { hostSet (p, VexoParameters::amount, 0.35f); },
              [] (EditorComponent& e, HeadlessTest::HeadlessWindow& w) {
                  auto* slider = childOfType<juce::Slider> (*childOfType<AmountKnob> (e));
                  const auto at = centreInWindow (*slider).translated (0.0f, -30.0f);
                  w.move (at);
                  w.move (at.translated (1.0f, 0.0f));
                  auto* panel = childOfType<HoverHelpPanel> (e);
                  HeadlessTest::runMessageLoopUntil ([panel] { return panel->isVisible(); }, 1500);
              },
              false },
        };

        const int rows = (int) (std::size (shots) + columns - 1) / columns;
        const int sheetWidth = margin * 2 + columns * cellWidth + (columns - 1) * gap;
        const int gridHeight = rows * (labelHeight + cellHeight + gap);
        juce::Image sheet (juce::Image::ARGB, sheetWidth, margin * 2 + gridHeight + labelHeight + cellHeight * 2, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xFF202020));
        g.setFont (CustomLookAndFeel::makeMonoFont (12.0f, false));

        for (size_t i = 0; i < std::size (shots); ++i)
        {
            const int x = margin + (int) (i % columns) * (cellWidth + gap);
            const int y = margin + (int) (i / columns) * (labelHeight + cellHeight + gap);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.drawText (shots[i].label, x, y, cellWidth, labelHeight - 2, juce::Justification::centredLeft, true);
            take (shots[i], [&] (EditorComponent& editor) {
                g.drawImageAt (HeadlessTest::render (editor), x, y + labelHeight);
            });
        }

        // The new editor at twice the size, as a high-density screen draws it.
        const int y2 = margin + gridHeight;
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.drawText ("at 2x, Top End at 63 %", margin, y2, cellWidth * 2, labelHeight - 2, juce::Justification::centredLeft, true);
        drawAtTwiceTheSize (g, shots[2], margin, y2 + labelHeight);
        return sheet;
    }

    /** The README's picture: the editor alone at twice the size, Top End at 63 %. */
    juce::Image renderAlone()
    {
        const GalleryHome galleryHome;
        juce::Image picture (juce::Image::ARGB, cellWidth * 2, cellHeight * 2, true);
        juce::Graphics g (picture);
        drawAtTwiceTheSize (g, { "editor", topEndAt63, nullptr }, 0, 0);
        return picture;
    }

    static GallerySection::Add add ("editor", &render);
    static GallerySection::Add addAlone ("editor-at-2x", &renderAlone);
}
