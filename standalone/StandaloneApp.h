#pragma once

#include "InputMutePolicy.h"
#include "framework/FrameworkVersion.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include VEXO_FRAMEWORK_CREATE_PLUGIN_FILTER_HEADER
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** The Standalone application: the framework's window around the plug-in, with JACK beside ALSA.
    On the first start a running JACK server is chosen over ALSA, and the audio input is muted
    or open as InputMutePolicy says. Settings live in ~/.config/Vexo1.settings, as the
    framework's own application keeps them. */
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** The device type to switch to on the first start: "JACK" while a server is running. */
    static juce::String firstStartDeviceType (juce::AudioDeviceManager& deviceManager);

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<InputMutePolicy> inputMutePolicy;
};
