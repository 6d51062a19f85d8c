// The VST3's editor opened through JUCE's plug-in hosting, as a host opens it, in a window on
// the test's X display; then host automation with the editor open.

#include "tests/support/BuiltBundles.h"
#include "EditorOnScreen.h"
#include "HostXErrors.h"
#include "XDesktop.h"

#include <gtest/gtest.h>

namespace
{
    /** Shows the hosted plug-in's editor in a top-level window and takes it down again. */
    struct OpenEditor
    {
        explicit OpenEditor (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            editor->setTopLeftPosition (100, 100);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        ~OpenEditor()
        {
            if (editor != nullptr)
                editor->processor.editorBeingDeleted (editor.get());
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    std::optional<EditorOnScreen> waitForEditor (const std::function<bool (const EditorOnScreen&)>& condition)
    {
        const auto screen = XDesktop::waitForScreen ([&] (const juce::Image& s) {
            const auto origin = EditorOnScreen::find (s);
            return origin.has_value() && condition (EditorOnScreen (s, *origin));
        },
                                                     5000);
        if (const auto origin = EditorOnScreen::find (screen))
            return EditorOnScreen (screen, *origin);
        return std::nullopt;
    }
}

TEST (Vst3EditorWindow, opensAtItsFixedSizeAndFollowsABurstOfAutomation)
{
    HostXErrors::tolerate();
    auto plugin = loadBuilt (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, 48000.0, 512));

    OpenEditor window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    EXPECT_EQ (window.editor->getWidth(), EditorOnScreen::width);
    EXPECT_EQ (window.editor->getHeight(), EditorOnScreen::height);
    EXPECT_FALSE (window.editor->isResizable()) << "the host may resize the window";

    using namespace EditorLayout;
    const auto opened = waitForEditor ([] (const EditorOnScreen& e) { return e.presetTextColumns().getLength() > 0; });
    ASSERT_TRUE (opened.has_value()) << "no 480 x 270 editor on the screen";
    XDesktop::save (opened->crop(), "vst3-editor-opened");
    EXPECT_EQ (opened->selectedCell (fieldCells, fieldRow), 0);

    // A hundred writes in one burst, ending on "Mono"; the editor shows the last one.
    auto* field = PluginHost::findParameter (*plugin, "Field");
    ASSERT_NE (field, nullptr);
    for (int i = 1; i <= 100; ++i)
        field->setValueNotifyingHost ((float) (i % 3) / 2.0f);

    const auto automated = waitForEditor ([] (const EditorOnScreen& e) { return e.selectedCell (fieldCells, fieldRow) == 1; });
    ASSERT_TRUE (automated.has_value());
    XDesktop::save (automated->crop(), "vst3-editor-field-automated");
    EXPECT_EQ (automated->selectedCell (fieldCells, fieldRow), 1);
    EXPECT_EQ (automated->selectedCell (modeCells, modeRow), 0) << "only the field moved";
    EXPECT_EQ (automated->selectedCell (rangeCells, rangeRow), 0) << "only the field moved";

    // A host that resizes the window anyway: the plug-in keeps its 480 × 270 and its layout.
    window.editor->setSize (640, 400);
    const auto stretched = waitForEditor ([] (const EditorOnScreen& e) { return e.selectedCell (fieldCells, fieldRow) == 1; });
    ASSERT_TRUE (stretched.has_value()) << "no 480 x 270 editor after the host resized its window";
    XDesktop::save (stretched->getScreen().getClippedImage ({ 100, 100, 640, 400 }).createCopy(), "vst3-editor-host-resized");
    EXPECT_NE (stretched->pixel (EditorOnScreen::width, 100), juce::Colour (0xFF070707)) << "the editor grew";
    EXPECT_NE (stretched->pixel (100, EditorOnScreen::height), juce::Colour (0xFF070707)) << "the editor grew";
}
