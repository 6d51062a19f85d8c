/*
 * Runs the plug-in as a program of its own. Startup hands one settings object to both the window
 * and the mute policy, and settles the audio device type between creating the two, so the policy
 * begins with the final type. Shutdown goes the opposite way and saves last. A quit request
 * repeats itself until no modal dialog is left.
 */
#include "StandaloneApp.h"

StandaloneApp::StandaloneApp()
{
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif
    appProperties.setStorageParameters (options);
}

const juce::String StandaloneApp::getApplicationName() { return juce::CharPointer_UTF8 (JucePlugin_Name); }

const juce::String StandaloneApp::getApplicationVersion() { return JucePlugin_VersionString; }

// Returns an empty string when JACK is not built in or lists no outputs; the caller then keeps the
// current type.
juce::String StandaloneApp::firstStartDeviceType (juce::AudioDeviceManager& deviceManager)
{
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != "JACK")
            continue;

        // The scan lists the clients of a running server and nothing when there is none.
        type->scanForDevices();
        if (! type->getDeviceNames (false).isEmpty())
            return type->getTypeName();
    }
    return {};
}

void StandaloneApp::initialise (const juce::String&)
{
    auto* settings = appProperties.getUserSettings();
    // Read before the window receives the same settings, so nothing it stores there can change the
    // answer.
    const bool firstStart = ! settings->containsKey ("audioSetup");

    // The final false leaves ownership of the settings with appProperties.
    mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
        getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        settings, false);

    auto& deviceManager = mainWindow->pluginHolder->deviceManager;
    if (firstStart)
        if (const auto type = firstStartDeviceType (deviceManager); type.isNotEmpty() && type != deviceManager.getCurrentAudioDeviceType())
            deviceManager.setCurrentAudioDeviceType (type, true);

    inputMutePolicy = std::make_unique<InputMutePolicy> (deviceManager, mainWindow->pluginHolder->getMuteInputValue(), settings);
    mainWindow->setVisible (true);
}

void StandaloneApp::shutdown()
{
    // The policy's destructor unregisters from the device manager inside the window, so it must go
    // first.
    inputMutePolicy = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void StandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // A modal dialog (the audio settings) is asked to close first; quit once it has.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // Looks the application up again when the delay ends, since it may be gone by then.
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }
    quit();
}

juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
