/*
 * Builds the editor window and ties its controls to the parameters, the edit history, the hub
 * dialog and the hover help. User edits run between a begin and an end call on the history, which
 * turns each into one undo step. Parameter changes come back from any thread through a flag and an
 * async update, and syncFromParameters then refreshes the controls on the message thread. A
 * two-second timer watches for restored plug-in state, which empties the history. Layout and
 * painting use fixed coordinates that have to agree with each other.
 */
#include "EditorComponent.h"

#include "engine/FactoryPresets.h"
#include "processor/PluginProcessor.h"
#include "ProductInfo.h"
#include "hub/SettingsFile.h"

namespace
{
    /** The three panels behind the controls: the top strip, the selectors, the knob. */
    const juce::Rectangle<int> panels[] = { { 216, 16, 248, 36 }, { 16, 68, 280, 186 }, { 312, 68, 152, 186 } };
    // The colour is ARGB: alpha 0x38 is 56 of 255, about 22 percent, so the window background
    // shows through the panels.
    const juce::Colour panelFill { 0x38141414 };

    void styleTextButton (juce::TextButton& button)
    {
        button.getProperties().set (CustomLookAndFeel::getButtonRolePropertyId(), "standard");
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        // The cast picks the 0 to 255 overload of withAlpha rather than the float one; 0xE6 is
        // 230, about 90 percent opaque.
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
        button.setColour (juce::TextButton::textColourOnId, CustomLookAndFeel::ColorScheme::ACCENT);
        CustomLookAndFeel::setButtonIconSize (button, 9);
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
}

#if VEXO_UPDATE_CHECK
EditorComponent::EditorComponent (VexoAudioProcessor& p) : EditorComponent (p, UpdateChecker::Config::fromBuildSettings())
{}

// Members are built in the order the class declares them, not the order listed here. The hover
// panel has to come before its controller, hubModal before hub, and editorGone before the update
// checker, because each later one is handed the earlier one.
EditorComponent::EditorComponent (VexoAudioProcessor& p, UpdateChecker::Config updateCheckConfig)
#else
EditorComponent::EditorComponent (VexoAudioProcessor& p)
#endif
    : juce::AudioProcessorEditor (p),
      vexoProcessor (p),
      modeSelector (p.getValueTreeState()),
      fieldSelector (p.getValueTreeState(), VexoParameters::field, "Field", VexoParameters::getFieldNames(),
                     "Full, the center, or the sides."),
      rangeSelector (p.getValueTreeState(), VexoParameters::range, "Range", VexoParameters::getRangeNames(),
                     "Which band the effect hits."),
      amountKnob (p.getValueTreeState()),
      hoverController (hoverPanel, *this),
      editorGone (std::make_shared<std::atomic<bool>> (false)),
      history (p.getValueTreeState()),
      hub (hubModal)
#if VEXO_UPDATE_CHECK
      ,
      updateChecker (std::move (updateCheckConfig), editorGone)
#endif
{
    setUpWindow();
    addHeader();
    addPresetStrip();
    addEditButtons();
    addSelectors();
    addAmountKnob();
    addLayers();
    followParametersAndHistory();
    hoverController.attach();
    setUpHub();
    setHoverHelpEnabled (SettingsFile::readHoverHelpEnabled());
#if VEXO_UPDATE_CHECK
    connectUpdateCheck();
#endif
    // A restore that changes none of the four followed parameters, for example only the amount,
    // raises no notice here, so the timer looks for it every two seconds.
    startTimer (2000);
}

EditorComponent::~EditorComponent()
{
    // Closes an open run of wheel notches first, while the history and the callbacks it reports to
    // still exist.
    amountKnob.finishWheelEdit();
    stopTimer();
    header.onMenuClicked = nullptr;
    header.onUpdateClicked = nullptr;
    cancelPendingUpdate();
    // The processor outlives the editor and would otherwise keep calling a destroyed listener.
    for (auto* id : { VexoParameters::mode, VexoParameters::preset, VexoParameters::field, VexoParameters::range })
        vexoProcessor.getValueTreeState().removeParameterListener (id, this);
    // Detaching stops the controller listening and hides the panel.
    hoverController.detach();
    // The flag is shared with the update checker through a shared_ptr, so a holder that outlasts
    // the editor can still read it.
    editorGone->store (true);
    // The look and feel is a member and is destroyed before the Component base class, which must
    // not keep pointing at it.
    setLookAndFeel (nullptr);
}

//==============================================================================
// The children are added from the bottom up: each one added later paints above the ones before it.

void EditorComponent::setUpWindow()
{
    setLookAndFeel (&lookAndFeel);
    // Runs resized() at once. The controls are members and already built, so they get their bounds
    // here even though they are added as children later.
    setSize (editorWidth, editorHeight);
    setResizable (false, false);
    setWantsKeyboardFocus (true);
}

void EditorComponent::addHeader()
{
    addAndMakeVisible (header);
    header.onMenuClicked = [this] { showPluginHub (PluginHub::defaultPage); };
    // With the dialog already open the click does nothing, so the page the user is on is not
    // replaced by the default one.
    header.onUpdateClicked = [this] {
        if (! hubModal.isVisible())
            showPluginHub (PluginHub::defaultPage);
    };
}

void EditorComponent::addPresetStrip()
{
    addAndMakeVisible (presetSelector);
    presetSelector.onPrevious = [this] { stepPreset (-1); };
    presetSelector.onNext = [this] { stepPreset (1); };
}

void EditorComponent::addEditButtons()
{
    for (auto* button : { &initButton, &undoButton, &redoButton })
    {
        styleTextButton (*button);
        addAndMakeVisible (*button);
    }
    initButton.setButtonText ("Init");
    undoButton.setButtonText ("Undo");
    redoButton.setButtonText ("Redo");
    CustomLookAndFeel::setButtonIcon (undoButton, "undo-2", true, true);
    CustomLookAndFeel::setButtonIcon (redoButton, "redo-2", true, true);
    undoButton.setTitle ("Undo");
    redoButton.setTitle ("Redo");
    initButton.setTooltip ("Load the Default preset.");
    undoButton.setTooltip ("Undo the last edit.");
    redoButton.setTooltip ("Redo the last edit.");
    initButton.onClick = [this] { applyInit(); };
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
}

void EditorComponent::addSelectors()
{
    addAndMakeVisible (modeSelector);
    // The mode selector also syncs directly when its selection changes; field and range rely on
    // the parameter listener alone.
    modeSelector.onSelectionChanged = [this] (int) { syncFromParameters(); };
    modeSelector.onGestureStart = [this] { beginControlEdit(); };
    modeSelector.onGestureEnd = [this] { history.endEdit(); };

    addAndMakeVisible (fieldSelector);
    addAndMakeVisible (rangeSelector);
    fieldSelector.onGestureStart = rangeSelector.onGestureStart = [this] { beginControlEdit(); };
    fieldSelector.onGestureEnd = rangeSelector.onGestureEnd = [this] { history.endEdit(); };
}

void EditorComponent::addAmountKnob()
{
    addAndMakeVisible (amountKnob);
    // The knob goes straight to the history: beginControlEdit would ask this same knob to finish
    // its wheel run just as it starts a gesture.
    amountKnob.onGestureStart = [this] { history.beginEdit(); };
    amountKnob.onGestureEnd = [this] { history.endEdit(); };
}

/** The hub dialog and the hover-help panel (both hidden until needed), then the debug overlay
    above everything. */
void EditorComponent::addLayers()
{
    addChildComponent (hubModal);
    addChildComponent (hoverPanel);
    addAndMakeVisible (debugOverlay);
    // Suspending also drops any help still waiting to appear. Closing the dialog only lifts the
    // suspension, so help returns with the next mouse movement.
    hubModal.onVisibilityChanged = [this] (bool shown) {
        hoverController.setSuspended (shown);
        if (shown)
            hoverPanel.setVisible (false);
    };
}

void EditorComponent::followParametersAndHistory()
{
    // The amount is left out because syncFromParameters does not push it; the knob was given the
    // parameter state itself.
    for (auto* id : { VexoParameters::mode, VexoParameters::preset, VexoParameters::field, VexoParameters::range })
        vexoProcessor.getValueTreeState().addParameterListener (id, this);

    history.onRestored = [this] { syncFromParameters(); };
    history.onChanged = [this] { updateHistoryButtons(); };
    updateHistoryButtons();
    syncFromParameters();

    // Starting from the current count keeps a restore made before the editor opened from being
    // taken for a new one.
    lastStateRestoreCount = vexoProcessor.getStateRestoredCount();
}

void EditorComponent::setUpHub()
{
    hub.state.versionText = ProductInfo::versionText;
    // The setting is written to disk only here, when the user switches it. The constructor applies
    // the stored value without saving it again.
    hub.onHoverHelpChanged = [this] (bool on) {
        setHoverHelpEnabled (on);
        SettingsFile::writeHoverHelpEnabled (on);
    };
}

#if VEXO_UPDATE_CHECK
void EditorComponent::connectUpdateCheck()
{
    hub.openDownload = [this] (const juce::String&) { updateChecker.openDownload(); };
    updateChecker.isOwnerShowing = [this] { return isShowing(); };
    updateChecker.onStateChanged = [this] { updateCheckChanged(); };
    // Shows what the checker knows already; later changes arrive through onStateChanged.
    header.setUpdateAvailable (updateChecker.isUpdateAvailable());
}
#endif

//==============================================================================
void EditorComponent::syncFromParameters()
{
    // A cell click shows its choice before the parameter's notice arrives, so a control is
    // also refreshed when it shows something else than what was last pushed into it.
    const auto values = vexoProcessor.readParameters();
    const int mode = values.mode;
    const auto& record = FactoryPresets::getPreset (values.preset);

    // The displayed values start at -1, which no valid index equals, so the first sync fills the
    // preset strip and the selectors.
    if (values.preset != displayedPreset)
    {
        presetSelector.setPreset (values.preset, record.name, record.description);
        displayedPreset = values.preset;
    }
    if (mode != displayedMode || modeSelector.getSelectedIndex() != mode)
    {
        modeSelector.setSelectedIndex (mode);
        displayedMode = mode;
    }
    if (values.field != displayedField || fieldSelector.getSelectedIndex() != values.field)
    {
        fieldSelector.setSelectedIndex (values.field);
        displayedField = values.field;
    }
    if (values.range != displayedRange || rangeSelector.getSelectedIndex() != values.range)
    {
        rangeSelector.setSelectedIndex (values.range);
        displayedRange = values.range;
    }

    const auto suggested = VexoParameters::getPresetSuggestions (values.preset);
    // Edited means that mode, field or range differs from what the preset suggests. The amount
    // does not count, and this is worked out on each sync because the selectors can change while
    // the preset stays the same.
    presetSelector.setEdited (mode != suggested.mode || values.field != suggested.field || values.range != suggested.range);
}

void EditorComponent::stepPreset (int delta)
{
    const int index = vexoProcessor.readParameters().preset;
    // Adding numPresets - 1 steps back without a negative remainder. With 8 presets, back from 0
    // gives 7 % 8 = 7 and forward from 7 gives 8 % 8 = 0. Only the sign of delta matters.
    const int target = (index + (delta < 0 ? FactoryPresets::numPresets - 1 : 1)) % FactoryPresets::numPresets;

    // One begin and end around both writes makes the preset and the values it brings a single undo
    // step.
    beginControlEdit();
    VexoParameters::setPlainValue (vexoProcessor.getValueTreeState(), VexoParameters::preset, (float) target);
    VexoParameters::applyPresetSuggestions (vexoProcessor.getValueTreeState(), target);
    history.endEdit();
}

void EditorComponent::applyInit()
{
    // The first preset with what it brings, at amount 0.
    const auto suggested = VexoParameters::getPresetSuggestions (0);
    // The order is that of the parameters: amount, mode, preset, field, range.
    const Snapshot defaults { 0.0f, (float) suggested.mode, 0.0f, (float) suggested.field, (float) suggested.range };
    beginControlEdit();
    history.restoreSnapshot (defaults);
    history.endEdit();
    updateHistoryButtons();
}

void EditorComponent::beginControlEdit()
{
    // A run of wheel notches on the knob is an edit of its own, closed by whatever comes next.
    amountKnob.finishWheelEdit();
    // Were the wheel edit still open, this call would be ignored and both edits would end up in
    // one entry.
    history.beginEdit();
}

void EditorComponent::undo()
{
    // Closing the wheel run records it, so undo takes back that run. After a wheel move from 0.2
    // to 0.5 the amount returns to 0.2, rather than to the state before an older edit.
    amountKnob.finishWheelEdit();
    history.undo();
}

void EditorComponent::redo()
{
    // If the wheel run changed the amount, recording it empties the redo stack and the redo below
    // does nothing.
    amountKnob.finishWheelEdit();
    history.redo();
}

void EditorComponent::updateHistoryButtons()
{
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
}

void EditorComponent::showPluginHub (int page)
{
    amountKnob.finishWheelEdit();
#if VEXO_UPDATE_CHECK
    copyUpdateStateToHub();
#endif
    // Copied before the hub opens, so that its page starts from the current setting.
    hub.state.hoverHelpEnabled = hoverHelpEnabled;
    hub.showPluginHub (page);
}

void EditorComponent::setHoverHelpEnabled (bool enabled)
{
    hoverHelpEnabled = enabled;
    hub.state.hoverHelpEnabled = enabled;
    hoverController.setHoverHelpEnabled (enabled);
}

#if VEXO_UPDATE_CHECK
void EditorComponent::updateCheckChanged()
{
    // Every finished attempt lands here, failures included (every 5 ... 300 s without a
    // network). Only the Update tab depends on the check, so an open page is rebuilt only when
    // that changes: a rebuild under the pointer would swallow a click.
    const bool available = updateChecker.isUpdateAvailable();
    // Compared before copyUpdateStateToHub overwrites the hub's value. From false to true the page
    // is rebuilt; a later attempt that finds true again leaves it alone.
    const bool tabsChange = available != hub.state.updateAvailable;

    header.setUpdateAvailable (available);
    copyUpdateStateToHub();

    if (tabsChange)
        hub.refreshPluginHub();
}

void EditorComponent::copyUpdateStateToHub()
{
    hub.state.updateAvailable = updateChecker.isUpdateAvailable();
    hub.state.updateDownloadUrl = updateChecker.getDownloadUrl();
}
#endif

//==============================================================================
bool EditorComponent::keyPressed (const juce::KeyPress& key)
{
    // isCommandDown means Cmd on macOS and Ctrl elsewhere.
    if (! key.getModifiers().isCommandDown())
        return false;

    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (code != 'i' && code != 'z' && code != 'y')
        return false;

    // Behind an open dialog the parameters are out of sight: the shortcuts are taken (so the
    // host does not act on them either) and do nothing. The dialog handles its own keys first.
    if (hubModal.isVisible())
        return true;

    // Z with Shift is redo, like Y. The key counts as handled even when the history has nothing to
    // step to.
    if (code == 'i')
        applyInit();
    else if (code == 'y' || key.getModifiers().isShiftDown())
        redo();
    else
        undo();
    return true;
}

void EditorComponent::parameterChanged (const juce::String&, float)
{
    // Any thread, the audio thread included: flag and hand over to the message thread.
    parametersDirty.exchange (true);
    // Calls made before the message thread gets to run are merged into one update, so a burst of
    // host changes costs one sync.
    triggerAsyncUpdate();
}

void EditorComponent::checkStateRestore()
{
    const auto count = vexoProcessor.getStateRestoredCount();
    if (count == lastStateRestoreCount)
        return;

    // Several restores between two checks clear the history just once. The old entries belong to
    // the replaced state, and undoing into them would mix the two.
    lastStateRestoreCount = count;
    history.clear();
}

void EditorComponent::handleAsyncUpdate()
{
    checkStateRestore();
    // The flag is lowered before the sync reads the values, so a change arriving during it raises
    // the flag again and gets its own update.
    if (parametersDirty.exchange (false))
        syncFromParameters();
}

void EditorComponent::timerCallback()
{
    checkStateRestore();
#if VEXO_UPDATE_CHECK
    // isShowing is also false when a parent is hidden or the window is minimised, so a hidden
    // editor does not ask for a check.
    if (isShowing())
        updateChecker.checkForPluginUpdateAvailability();
#endif
}

void EditorComponent::visibilityChanged()
{
#if VEXO_UPDATE_CHECK
    if (! isShowing())
        return;

    // Asks as soon as the editor appears instead of waiting up to two seconds for the timer.
    updateChecker.checkNow();
    updateChecker.checkForPluginUpdateAvailability();
#endif
}

//==============================================================================
void EditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (Theme::editorPalette().windowBackground);

    g.setColour (panelFill);
    for (const auto& panel : panels)
        g.fillRect (panel);

    g.setColour (Theme::editorPalette().border);
    for (const auto& panel : panels)
        g.drawRect (panel.toFloat(), 1.0f);
}

void EditorComponent::resized()
{
    // The strip panel spans x 216 to 464 and keeps 8 pixels free at both ends: the preset selector
    // starts at 224 and the redo button ends at 436 + 20 = 456. Moving a panel in the panels array
    // means moving its controls here too.
    header.setBounds (16, 16, 184, 36);
    presetSelector.setBounds (224, 24, 134, 20);
    initButton.setBounds (366, 24, 42, 20);
    undoButton.setBounds (412, 24, 20, 20);
    redoButton.setBounds (436, 24, 20, 20);
    // The three selectors are 48 high with gaps of 8, so they run from 81 to 241 and leave 13
    // pixels above and below in a panel that spans 68 to 254.
    modeSelector.setBounds (26, 81, 260, 48);
    fieldSelector.setBounds (26, 137, 260, 48);
    rangeSelector.setBounds (26, 193, 260, 48);
    amountKnob.setBounds (322, 78, 132, 166);
    // The hover panel gets no bounds here, because it sizes itself to its text and is placed by
    // the pointer.
    hubModal.setBounds (getLocalBounds());
    debugOverlay.setBounds (getLocalBounds());
}

void EditorComponent::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    // The panels are only painted and are not components, so they have to be reported by hand.
    for (const auto& panel : panels)
        rects.add (panel);
}
