#include "EmbeddedEditorWindow.h"

#include <cmath>

EmbeddedEditorWindow::EmbeddedEditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, void* parentWindow,
                                            float scale)
    : editor (std::move (editorToShow))
{
    setOpaque (true);
    addAndMakeVisible (*editor);
    setScaleFactor (scale);

    // A child of the host's window, not a top-level one: the host places and frames it.
    setVisible (false);
    addToDesktop (0, parentWindow);
    setVisible (true);
}

EmbeddedEditorWindow::~EmbeddedEditorWindow()
{
    onSizeChanged = nullptr;
    // The editor goes first, while the window it lives in still exists.
    editor.reset();
    removeFromDesktop();
}

void EmbeddedEditorWindow::setScaleFactor (float scale)
{
    scaleFactor = (std::isfinite (scale) && scale > 0.0f) ? juce::jlimit (0.25f, 8.0f, scale) : 1.0f;
    editor->setScaleFactor (scaleFactor);
    fitToEditor();
}

void EmbeddedEditorWindow::fitToEditor()
{
    const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
    setSize (area.getWidth(), area.getHeight());

    if (onSizeChanged != nullptr)
        onSizeChanged (getWidth(), getHeight());
}

void EmbeddedEditorWindow::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }
