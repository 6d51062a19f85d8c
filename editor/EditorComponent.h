#pragma once

#include "AmountKnob.h"
#include "DebugOverlay.h"
#include "gui/DebugRectProvider.h"
#include "EditHistory.h"
#include "FocusSelector.h"
#include "HoverHelpController.h"
#include "HoverHelpPanel.h"
#include "ModeSelector.h"
#include "PluginHeader.h"
#include "PresetSelector.h"
#include "ProductInfo.h"
#include "gui/CustomLookAndFeel.h"
#include "hub/EmbeddedModal.h"
#include "hub/PluginHub.h"
#if VEXO_UPDATE_CHECK
#include "hub/UpdateChecker.h"
#endif

#include <atomic>
#include <memory>

class VexoAudioProcessor;

/** The plug-in's window: a fixed 480 × 270 editor that owns every control, binds them to the
    parameters, follows the host's changes, records the user's edits for undo and redo, and
    hosts the hub dialog. The host creates and destroys it on the message thread; the processor
    lives on. */
class EditorComponent : public juce::AudioProcessorEditor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public DebugRectProvider,
                        private juce::Timer,
                        private juce::AsyncUpdater
{
public:
    using Snapshot = EditHistory::Snapshot;

    explicit EditorComponent (VexoAudioProcessor&);

#if VEXO_UPDATE_CHECK
    /** The same editor with its update check aimed elsewhere (another manifest, clock or
        version); the plain constructor uses the build settings. */
    EditorComponent (VexoAudioProcessor&, UpdateChecker::Config updateCheckConfig);
#endif
    ~EditorComponent() override;

    /** Pushes the current mode, preset, field and range into the controls. */
    void syncFromParameters();

    /** Restores the default settings as one undoable edit. */
    void applyInit();

    /** Steps the preset by -1 or +1 (wrapping), bringing its suggested mode, field and range. */
    void stepPreset (int delta);

    void undo();
    void redo();

    /** Opens the hub on a page (PluginHub::Page; -1 for the default one). */
    void showPluginHub (int page);

    /** Whether the hover help waits for the pointer's rest to end: until it stops waiting, it
        may still come up (for tests, which wait on this instead of a while). */
    bool isHoverHelpPending() const { return hoverController.isTimerRunning(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

    /** Fixed size of the window. */
    static constexpr int editorWidth = 480;
    static constexpr int editorHeight = 270;

private:
    // The constructor's steps, in the order it runs them.
    void setUpWindow();
    void addHeader();
    void addPresetStrip();
    void addEditButtons();
    void addSelectors();
    void addAmountKnob();
    void addLayers();
    void followParametersAndHistory();
    void setUpHub();
#if VEXO_UPDATE_CHECK
    void connectUpdateCheck();
#endif

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void beginControlEdit();
    void checkStateRestore();
    void updateHistoryButtons();
    void setHoverHelpEnabled (bool enabled);
#if VEXO_UPDATE_CHECK
    void updateCheckChanged();
    /** What the hub shows of the check: whether a newer release exists, and its address. */
    void copyUpdateStateToHub();
#endif

    VexoAudioProcessor& vexoProcessor; // the base class keeps it too, as a plain AudioProcessor
    CustomLookAndFeel lookAndFeel;
    PluginHeader header;
    PresetSelector presetSelector;
    juce::TextButton initButton, undoButton, redoButton;
    ModeSelector modeSelector;
    FocusSelector fieldSelector, rangeSelector;
    AmountKnob amountKnob;
    EmbeddedModal hubModal;
    HoverHelpPanel hoverPanel;
    HoverHelpController hoverController;
    DebugOverlay debugOverlay;
    std::shared_ptr<std::atomic<bool>> editorGone;

    EditHistory history;
    PluginHub hub;
#if VEXO_UPDATE_CHECK
    UpdateChecker updateChecker;
#endif

    bool hoverHelpEnabled = true;
    std::atomic<bool> parametersDirty { false };
    uint64_t lastStateRestoreCount = 0;
    int displayedMode = -1, displayedPreset = -1, displayedField = -1, displayedRange = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorComponent)
};
