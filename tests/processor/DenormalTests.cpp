// With the processor's flush-to-zero guard, a tail decaying into silence never leaves a
// subnormal value in the engine's state or in the output.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (DenormalGuard, NoStateHoldsADenormalWhileATailDecays)
{
    VexoAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    auto* amount = p.getValueTreeState().getParameter ("amount");
    amount->setValueNotifyingHost (1.0f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);

    // A loud burst, then twenty seconds of silence while the echoes, filters and followers decay.
    int subnormals = 0;
    for (int block = 0; block < 20 * 44100 / 512; ++block)
    {
        buffer.clear();
        if (block < 20)
            for (int i = 0; i < 512; i += 37)
                buffer.setSample (0, i, 0.9f), buffer.setSample (1, i, -0.7f);

        if (block == 200)
            amount->setValueNotifyingHost (0.0f); // the engine keeps running while activity decays

        p.processBlock (buffer, midi);
        p.getEngine().visitState ([&subnormals] (float v) { subnormals += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0; });
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                subnormals += std::fpclassify (buffer.getSample (ch, i)) == FP_SUBNORMAL ? 1 : 0;
    }

    EXPECT_EQ (subnormals, 0);
}
