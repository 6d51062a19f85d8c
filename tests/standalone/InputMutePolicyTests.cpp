// When the Standalone's input starts muted: by the device type until the user flips the switch,
// and by the user's choice from then on, also after the next start. The JACK side (input open)
// runs against a real server in tests/bundles/window/StandaloneJackTests.cpp.

#include "support/HeadlessWindow.h"

#include "standalone/InputMutePolicy.h"

#include <gtest/gtest.h>

namespace
{
    /** No device opened: the type is empty, like any device type but JACK. */
    struct NoDevice
    {
        juce::AudioDeviceManager manager;
        juce::PropertySet settings;
    };
}

TEST (InputMutePolicy, onlyJackOpensTheInputByDefault)
{
    EXPECT_FALSE (InputMutePolicy::mutesByDefault ("JACK"));
    for (auto* type : { "ALSA", "", "jack" })
        EXPECT_TRUE (InputMutePolicy::mutesByDefault (type)) << type;
}

TEST (InputMutePolicy, followsTheDeviceTypeAndDoesNotTakeItsOwnChangesForTheUsers)
{
    NoDevice d;
    juce::Value mute (false);
    InputMutePolicy policy (d.manager, mute, &d.settings);
    EXPECT_TRUE ((bool) mute.getValue());

    // Its own change arrives as a notice too, and another device notice applies the same rule.
    d.manager.sendChangeMessage();
    HeadlessTest::dispatchQueued();
    EXPECT_TRUE ((bool) mute.getValue());
    EXPECT_FALSE (d.settings.containsKey (InputMutePolicy::userChoiceKey));
}

TEST (InputMutePolicy, theUsersChoiceHoldsOverDeviceChangesAndTheNextStart)
{
    NoDevice d;
    {
        juce::Value mute (true);
        InputMutePolicy policy (d.manager, mute, &d.settings);
        mute.setValue (false); // the user unmutes
        HeadlessTest::dispatchQueued();
        EXPECT_TRUE (d.settings.getBoolValue (InputMutePolicy::userChoiceKey, false));
        EXPECT_FALSE (d.settings.getBoolValue (InputMutePolicy::muteKey, true));

        d.manager.sendChangeMessage();
        HeadlessTest::dispatchQueued();
        EXPECT_FALSE ((bool) mute.getValue()) << "a device notice overrode the user";
    }

    // The next start: the framework restores the switch from the settings, and it stays.
    juce::Value restored (d.settings.getBoolValue (InputMutePolicy::muteKey, true));
    InputMutePolicy policy (d.manager, restored, &d.settings);
    HeadlessTest::dispatchQueued();
    EXPECT_FALSE ((bool) restored.getValue());
}

TEST (InputMutePolicy, withoutSettingsItStillMutesAndKeepsNothing)
{
    juce::AudioDeviceManager manager;
    juce::Value mute (false);
    InputMutePolicy policy (manager, mute, nullptr);
    EXPECT_TRUE ((bool) mute.getValue());
    mute.setValue (false);
    HeadlessTest::dispatchQueued();
    EXPECT_FALSE ((bool) mute.getValue());
}
