// GoogleTest main for tests that use JUCE: the message manager must exist for the
// parameter tree's timer and the framework's singletons.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Tests reach only the servers they start themselves: no editor asks the vendor's service.
    setenv ("VEXO1_UPDATE_CHECK", "off", 0);

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
