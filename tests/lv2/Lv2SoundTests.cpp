// The LV2 plug-in sounds as vexo1-render: the same input and settings through lv2apply (lilv's
// command-line host, the settings as control values on its command line) and through JUCE's
// plug-in hosting (vexo1-host's library) give the renderer's samples bit for bit; at amount 0
// lv2apply passes the input through unchanged at 44.1, 48 and 96 kHz.

#include "support/WavFiles.h"
#include "tests/support/ChildProcessRun.h"
#include "tests/support/BuiltBundles.h"
#include "tools/host/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // These tables turn a Setting's integers into the words the renderer takes on its command
    // line, while the two LV2 hosts get the integers themselves. The order must therefore match
    // the plug-in's own choice order: for preset 2 the renderer is told "Air" and lv2apply is told
    // 2, and a swapped pair would compare two different sounds.
    const char* presetNames[] = { "Signature", "Clear", "Air", "Wide", "Tension", "Impulse", "Sub Rise", "Top End" };
    const char* fieldNames[] = { "full", "mono", "stereo" };
    const char* rangeNames[] = { "full", "low", "mid", "high" };

    struct Setting
    {
        // Indices into the name tables and, unchanged, the hosts' values: preset 0 to 7, mode 0
        // (hard) or 1 (soft), field 0 to 2, range 0 to 3. A larger number would read past the end
        // of a table.
        int preset, mode, field, range;
        float amount; // on the parameter's grid, so every host holds it exactly
    };

    std::vector<Setting> settings()
    {
        // Every preset in both modes, and focus settings away from each preset's own.
        std::vector<Setting> s;
        // Sixteen settings, with field and range cycling at different lengths so that the
        // combinations vary. Preset 5 in mode 1 gives field 5 % 3 = 2, range 6 % 4 = 2 and amount
        // 0.5.
        for (int p = 0; p < 8; ++p)
            for (int m = 0; m < 2; ++m)
                s.push_back ({ p, m, p % 3, (p + m) % 4, m == 0 ? 1.0f : 0.5f });
        s.push_back ({ 0, 0, 1, 1, 0.25f });
        s.push_back ({ 2, 1, 2, 3, 1.0f });
        s.push_back ({ 4, 0, 1, 2, 0.5f });
        return s;
    }

    // The seed is fixed, so equal arguments give equal samples. The sine reaches 0.35 and the
    // noise 0.15, which keeps peaks within 0.5. The right channel's sine runs at twice the left's
    // frequency, so swapped or merged channels show up as a difference.
    juce::AudioBuffer<float> makeInput (double sampleRate, double seconds)
    {
        juce::Random random (5);
        juce::AudioBuffer<float> b (2, (int) (sampleRate * seconds));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, 0.35f * std::sin (0.013f * (float) i * (float) (ch + 1)) + 0.3f * (random.nextFloat() - 0.5f));
        return b;
    }

    using WavFiles::readWav;
    using WavFiles::writeFloatWav;

    using Run = ChildProcessRun::Result;

    Run run (const juce::File& folder, const juce::StringArray& command) { return ChildProcessRun::run (folder, command, 60000); }

    /** lv2apply finds the bundle through LV2_PATH, which its child process inherits. */
    Run lv2apply (const juce::File& folder, const juce::String& in, const juce::String& out, const juce::StringPairArray& controls)
    {
        // LV2_PATH lists folders that contain bundles, not bundles themselves, hence the parent
        // directory.
        const auto bundles = juce::File (VEXO_LV2_BUNDLE).getParentDirectory().getFullPathName();
        ::setenv ("LV2_PATH", bundles.toRawUTF8(), 1);
        juce::StringArray command { "lv2apply", "-i", in, "-o", out };
        // Each control becomes three arguments, such as -c amount 0.25, with the port's symbol as
        // the key. A control left out of the array keeps the plug-in's default.
        for (const auto& key : controls.getAllKeys())
            command.addArray ({ "-c", key, controls[key] });
        command.add (VEXO_LV2_URI);
        // The result is held so that LV2_PATH can be removed before returning. The variable
        // belongs to the whole process and would otherwise still be set for hosted() and the tests
        // that follow.
        auto result = run (folder, command);
        ::unsetenv ("LV2_PATH");
        return result;
    }

    // Renders in this process on a copy of the input. If the plug-in does not load, the empty
    // buffer returned has other dimensions than the reference, so firstDifference() reports it and
    // the test fails.
    juce::AudioBuffer<float> hosted (const Setting& s, const juce::AudioBuffer<float>& input, double sampleRate)
    {
        auto plugin = loadBuilt (Format::lv2);
        if (plugin == nullptr)
            return {};

        EXPECT_TRUE (PluginHost::prepare (*plugin, 2, 2, sampleRate, 512));
        // The preset goes first, so the mode, field and range set after it have the last word.
        // Everything is set before the first block, so no part of the render runs with other
        // settings.
        EXPECT_TRUE (PluginHost::setPlainValue (*plugin, "Preset", (float) s.preset));
        EXPECT_TRUE (PluginHost::setPlainValue (*plugin, "Mode", (float) s.mode));
        EXPECT_TRUE (PluginHost::setPlainValue (*plugin, "Field", (float) s.field));
        EXPECT_TRUE (PluginHost::setPlainValue (*plugin, "Range", (float) s.range));
        EXPECT_TRUE (PluginHost::setPlainValue (*plugin, "Amount", s.amount));
        auto buffer = input;
        PluginHost::process (*plugin, buffer, 512);
        return buffer;
    }

    /** The first sample where two renders differ, or -1. */
    juce::String firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Sizes are compared first because the sample loop takes its bounds from a alone and would
        // read outside a smaller b.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return "sizes differ: " + juce::String (a.getNumChannels()) + "x" + juce::String (a.getNumSamples()) + " and "
                   + juce::String (b.getNumChannels()) + "x" + juce::String (b.getNumSamples());

        // The comparison is exact, without tolerance. A NaN counts as a difference even when both
        // renders hold it, since NaN never equals itself. Channel 0 is searched to its end before
        // channel 1.
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return "channel " + juce::String (ch) + ", sample " + juce::String (i) + ": " + juce::String (a.getSample (ch, i), 9)
                           + " and " + juce::String (b.getSample (ch, i), 9);
        return {};
    }

    class Lv2Sound : public testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        // Supplies a unique path for the folder. It must stay declared above folder, whose
        // initialiser reads it.
        juce::TemporaryFile holder;
        juce::File folder = holder.getFile();
    };
}

TEST_F (Lv2Sound, LilvAndJuceHostingSoundAsTheRendererForEveryPresetAndMode)
{
    const double rate = 48000.0;
    const auto input = makeInput (rate, 1.5);
    ASSERT_TRUE (writeFloatWav (folder.getChildFile ("in.wav"), input, rate));

    for (const auto& s : settings())
    {
        // The grid amounts 0.25, 0.5 and 1 survive two decimals without loss, so the renderer and
        // lv2apply parse the same text and hosted() gets the same number as a float.
        const juce::String amount (s.amount, 2);
        SCOPED_TRACE (juce::String (presetNames[s.preset]) + (s.mode == 0 ? " hard" : " soft") + ", field " + fieldNames[s.field]
                      + ", range " + rangeNames[s.range] + ", amount " + amount);

        const auto rendered = run (folder, { VEXO_RENDER_BINARY, "in.wav", "-o", "render.wav", "--bits", "32", "-q",
                                             "--preset", presetNames[s.preset], "--mode", s.mode == 0 ? "hard" : "soft",
                                             "--field", fieldNames[s.field], "--range", rangeNames[s.range], "--amount", amount });
        // The output files keep their names from one setting to the next, so a failed run would
        // leave the previous setting's file to be compared. Both exit codes are therefore asserted
        // before anything is read.
        ASSERT_EQ (rendered.exitCode, 0) << rendered.output;

        juce::StringPairArray controls;
        controls.set ("amount", amount);
        controls.set ("mode", juce::String (s.mode));
        controls.set ("preset", juce::String (s.preset));
        controls.set ("field", juce::String (s.field));
        controls.set ("range", juce::String (s.range));
        const auto applied = lv2apply (folder, "in.wav", "lv2apply.wav", controls);
        ASSERT_EQ (applied.exitCode, 0) << applied.output;

        const auto reference = readWav (folder.getChildFile ("render.wav"));
        ASSERT_EQ (reference.getNumSamples(), input.getNumSamples());
        EXPECT_EQ (firstDifference (reference, readWav (folder.getChildFile ("lv2apply.wav"))), "") << "lv2apply";
        EXPECT_EQ (firstDifference (reference, hosted (s, input, rate)), "") << "JUCE's hosting";
        // Guards the two checks above, which would also hold if all three renders merely passed
        // the input through.
        EXPECT_NE (firstDifference (reference, input), "") << "the effect did nothing";
    }
}

TEST_F (Lv2Sound, LilvPassesTheInputBitExactAtAmountZero)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        const auto input = makeInput (rate, 1.0);
        ASSERT_TRUE (writeFloatWav (folder.getChildFile ("in.wav"), input, rate));

        // Nothing but a preset on the command line: the amount stays at its default, 0.
        juce::StringPairArray controls;
        // A preset other than the default shows that choosing one does not touch the sound by
        // itself while the amount is 0.
        controls.set ("preset", "4");
        const auto applied = lv2apply (folder, "in.wav", "out.wav", controls);
        ASSERT_EQ (applied.exitCode, 0) << applied.output;
        EXPECT_EQ (firstDifference (readWav (folder.getChildFile ("out.wav")), input), "");
    }
}
