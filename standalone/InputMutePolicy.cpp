#include "InputMutePolicy.h"

InputMutePolicy::InputMutePolicy (juce::AudioDeviceManager& manager, const juce::Value& muteInput, juce::PropertySet* settingsToUse)
    : deviceManager (manager), settings (settingsToUse)
{
    // Our own Value sharing the switch's source: it keeps the source alive for as long as we
    // listen, whatever the window does with its own.
    mute.referTo (muteInput);
    applyDeviceDefault();
    mute.addListener (this);
    deviceManager.addChangeListener (this);
}

InputMutePolicy::~InputMutePolicy()
{
    deviceManager.removeChangeListener (this);
    mute.removeListener (this);
}

bool InputMutePolicy::mutesByDefault (const juce::String& deviceType) { return deviceType != "JACK"; }

bool InputMutePolicy::userHasChosen() const { return settings != nullptr && settings->getBoolValue (userChoiceKey, false); }

void InputMutePolicy::applyDeviceDefault()
{
    if (userHasChosen())
        return;

    const bool shouldMute = mutesByDefault (deviceManager.getCurrentAudioDeviceType());
    lastApplied = shouldMute;
    if ((bool) mute.getValue() != shouldMute)
        mute.setValue (shouldMute);
}

void InputMutePolicy::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Another device type chosen in the settings dialog brings its own default.
    applyDeviceDefault();
}

void InputMutePolicy::valueChanged (juce::Value&)
{
    // Value notices arrive asynchronously, also for our own changes: a value other than the
    // one we last set came from the user. The framework keeps the switch only when the device
    // changes, so the choice is written here as well.
    const bool value = mute.getValue();
    if (settings == nullptr || (lastApplied.has_value() && *lastApplied == value))
        return;

    lastApplied.reset();
    settings->setValue (userChoiceKey, true);
    settings->setValue (muteKey, value);
}
