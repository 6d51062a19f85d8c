#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** Whether the Standalone mutes its audio input. The framework mutes it from the start because a
    microphone playing through the effect into the speakers can howl; under JACK nothing reaches
    the inputs that the user did not connect, so there the input is open. The rule follows the
    device type until the user flips the mute switch; from then on the user's choice holds, and
    is kept in the settings for the next start. Message thread only. */
class InputMutePolicy : private juce::ChangeListener,
                        private juce::Value::Listener
{
public:
    /** muteInput is the Standalone's mute switch; settings may be null (nothing is kept). */
    InputMutePolicy (juce::AudioDeviceManager& deviceManager, const juce::Value& muteInput, juce::PropertySet* settings);
    ~InputMutePolicy() override;

    /** The input of a device type is muted unless the user chose otherwise: all but JACK. */
    static bool mutesByDefault (const juce::String& deviceType);

    /** Set in the settings once the user has flipped the switch. */
    static constexpr const char* userChoiceKey = "inputMuteSetByUser";
    /** Where the framework keeps the switch itself. */
    static constexpr const char* muteKey = "shouldMuteInput";

private:
    void applyDeviceDefault();
    bool userHasChosen() const;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueChanged (juce::Value&) override;

    juce::AudioDeviceManager& deviceManager;
    juce::Value mute;
    juce::PropertySet* settings;
    std::optional<bool> lastApplied;

    JUCE_DECLARE_NON_COPYABLE (InputMutePolicy)
};
