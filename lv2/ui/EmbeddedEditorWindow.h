#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The editor inside a window of the host: a native child window of the host's parent window
    that holds the editor at its fixed size, scaled by the host's scale factor. */
class EmbeddedEditorWindow : public juce::Component
{
public:
    /** Takes the editor and opens the child window inside parentWindow (an X window id). */
    EmbeddedEditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, void* parentWindow, float scaleFactor);
    ~EmbeddedEditorWindow() override;

    /** Scales the editor (1 = its own 480 × 270); not finite or not positive counts as 1. */
    void setScaleFactor (float scale);
    float getScaleFactor() const noexcept { return scaleFactor; }

    /** The native window to hand to the host. */
    void* getNativeWindow() const { return getWindowHandle(); }

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

    /** Called with the window's size whenever it changes, so the host can follow. */
    std::function<void (int width, int height)> onSizeChanged;

    void paint (juce::Graphics&) override;

private:
    void fitToEditor();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    float scaleFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedEditorWindow)
};
