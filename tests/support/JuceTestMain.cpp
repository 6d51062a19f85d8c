// GoogleTest main for tests that use JUCE: the message manager must exist for the
// parameter tree's timer and the framework's singletons.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Tests reach only the servers they start themselves: no editor asks the vendor's service.
    setenv ("VEXO1_UPDATE_CHECK", "off", 0);

    // Without DISPLAY the framework falls back to ":0", which may be a virtual screen another
    // test run has just started; headless windows there end in X errors. A display no server
    // listens on keeps these runs headless; with-xvfb.sh sets its own.
    setenv ("DISPLAY", ":54321", 0);

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
