// GoogleTest main for tests that use JUCE: the message manager must exist for the
// parameter tree's timer and the framework's singletons.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Tests reach only the servers they start themselves: no editor asks the vendor's service.
    setenv ("VEXO_UPDATE_CHECK", "off", 0);

    // Without a display of its own a test runs headless. JUCE would otherwise try ":0", where
    // another test's private Xvfb may be running, and windows meant to stay headless would
    // land on it. A test that wants a display runs through with-xvfb.sh, which sets one.
    if (const char* display = getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", ":none", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
