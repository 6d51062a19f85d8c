// vexo1-render against the built VST3 and LV2 bundles: the same input, settings and amount
// automation, driven block by block through JUCE's plug-in hosting, must give the same
// samples as the renderer's file.

#include "support/WavFiles.h"
#include "support/TemporaryFolder.h"
#include "tools/render/AmountAutomation.h"
#include "tools/render/DemoLoop.h"
#include "tests/support/BuiltBundles.h"
#include "tests/support/DropSignals.h"
#include "tools/host/PluginHost.h"
#include "RenderTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
    enum class Input
    {
        stereoFile,
        monoFile,
        loudNoise, // noise at -6 dBFS, for the drop
        demo
    };

    struct Case
    {
        const char* name;
        Input input;
        const char* args;                 // the renderer's settings
        float preset, mode, field, range; // the same settings as plain parameter values
        const char* automationCsv;        // written to auto.csv when set
        const char* ramp;                 // or a ramp, or (neither) the demo's build-up
        // Has to equal the renderer's block size, because the hosted side reads the curve once per
        // block and another size would give other amounts. The Demo case passes no --block and
        // relies on the default of 512.
        int blockSize;
        bool tail;
    };

    const Case cases[] = {
        { "StereoCsvTail", Input::stereoFile, "--preset Tension --mode soft --field stereo --range mid --automation auto.csv --block 256 --tail",
          4, 1, 2, 2, "time,amount\n0,0\n0.4,0.3\n1.2,1\n1.25,0.2\n2.5,0.9\n", nullptr, 256, true },
        { "MonoPresetRamp", Input::monoFile, "--preset \"Sub Rise\" --ramp 0:1@0.5s-1.5s --block 300",
          6, 0, 1, 1, nullptr, "0:1@0.5s-1.5s", 300, false },
        { "Demo", Input::demo, "", 0, 0, 0, 0, nullptr, nullptr, 512, false },
        // The drop: from full amount to none in a millisecond. Every sample that carries anything
        // of the effect stays under the ceiling; once it has faded, the input passes.
        { "Drop", Input::loudNoise, "--preset Impulse --ramp 1:0@1s-1.001s --block 480", 5, 0, 0, 3, nullptr, "1:0@1s-1.001s", 480, false },
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // Case; failures then show the name instead of raw bytes.
    void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

    juce::AudioBuffer<float> makeInput (Input input, double& sampleRate)
    {
        if (input == Input::demo)
        {
            const DemoLoop demo (48000.0);
            sampleRate = demo.getSampleRate();
            juce::AudioBuffer<float> b (2, (int) demo.getLengthInSamples());
            demo.render (b.getWritePointer (0), b.getWritePointer (1), 0, b.getNumSamples());
            return b;
        }

        if (input == Input::loudNoise)
        {
            sampleRate = DropSignals::rate;
            const auto noise = DropSignals::input (DropSignals::Signal::noise, -6.02f, 2.0);
            juce::AudioBuffer<float> b (2, (int) noise.size());
            std::copy (noise.left.begin(), noise.left.end(), b.getWritePointer (0));
            std::copy (noise.right.begin(), noise.right.end(), b.getWritePointer (1));
            return b;
        }

        sampleRate = input == Input::monoFile ? 44100.0 : 48000.0;
        const int channels = input == Input::monoFile ? 1 : 2;
        juce::Random random (11);
        juce::AudioBuffer<float> b (channels, (int) (sampleRate * (channels == 1 ? 2.0 : 3.0)));
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, 0.3f * std::sin (0.031f * (float) i * (float) (ch + 1)) + 0.2f * (random.nextFloat() - 0.5f));
        return b;
    }

    using WavFiles::readWav;
    using WavFiles::writeFloatWav;

    AmountAutomation automationFor (const Case& c, double inputSeconds)
    {
        AmountAutomation a;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        // After a parse error the test is marked failed but goes on.
        if (c.automationCsv != nullptr)
            EXPECT_EQ (AmountAutomation::parseCsv (c.automationCsv, a), "");
        else if (c.ramp != nullptr)
            EXPECT_EQ (AmountAutomation::parseRamp (c.ramp, inputSeconds, a), "");
        else
            a = DemoLoop::getBuildUp();
        return a;
    }

    /** The plug-in as a host drives it: settings first, then per block the amount, then the block. */
    juce::AudioBuffer<float> renderHosted (Format format, const Case& c, const juce::AudioBuffer<float>& input, double sampleRate)
    {
        // Without a plug-in the result is an empty buffer, which the caller's comparison of frame
        // counts then rejects.
        auto plugin = loadBuilt (format);
        if (plugin == nullptr)
            return {};

        // An LV2 bundle has fixed stereo ports: a mono input goes in on both, which is what the
        // processor's mono-in/stereo-out layout does with it.
        const int inputs = format == Format::lv2 ? 2 : input.getNumChannels();
        EXPECT_TRUE (PluginHost::prepare (*plugin, inputs, 2, sampleRate, c.blockSize));

        // LV2 carries no tail length: take the one the VST3 reports (and check it there).
        constexpr double tailSeconds = 1.4;
        if (format == Format::vst3)
        {
            EXPECT_EQ (plugin->getTailLengthSeconds(), tailSeconds);
        }
        const int tail = c.tail ? (int) std::ceil (tailSeconds * sampleRate) : 0;
        // In the StereoCsvTail case the tail is 1.4 * 48000 = 67200 frames, making 211200 in all.
        juce::AudioBuffer<float> buffer (2, input.getNumSamples() + tail);
        // A new buffer holds undefined samples. Clearing it makes the tail silent input, and
        // likewise the second channel of a mono input to the VST3.
        buffer.clear();
        // For a mono input to the LV2, jmin picks channel 0 both times, so both ports get the same
        // signal; for the VST3 channel 1 is skipped.
        for (int ch = 0; ch < 2; ++ch)
            if (ch < input.getNumChannels() || inputs == 2)
                buffer.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), 0, input.getNumSamples());

        PluginHost::setPlainValue (*plugin, "Preset", c.preset);
        PluginHost::setPlainValue (*plugin, "Mode", c.mode);
        PluginHost::setPlainValue (*plugin, "Field", c.field);
        PluginHost::setPlainValue (*plugin, "Range", c.range);

        const auto automation = automationFor (c, input.getNumSamples() / sampleRate);
        // The amount is read at the first frame of the block: with 300-frame blocks at 44100 Hz
        // the second block uses the value at about 6.8 ms.
        PluginHost::process (*plugin, buffer, c.blockSize, [&] (int start) { PluginHost::setPlainValue (*plugin, "Amount", automation.valueAt ((double) start / sampleRate)); });
        return buffer;
    }

    class RenderEquivalence : public testing::TestWithParam<std::tuple<Format, Case>>
    {};
}

TEST_P (RenderEquivalence, RendererMatchesTheBuiltBundleSampleForSample)
{
    const auto [format, c] = GetParam();

    TestSupport::TemporaryFolder temporary;
    const auto folder = temporary.folder;
    ASSERT_TRUE (folder.isDirectory());

    double sampleRate = 0.0;
    const auto input = makeInput (c.input, sampleRate);

    juce::StringArray command;
    if (c.input != Input::demo)
    {
        ASSERT_TRUE (writeFloatWav (folder.getChildFile ("in.wav"), input, sampleRate));
        command.add ("in.wav");
    }
    if (c.automationCsv != nullptr)
        folder.getChildFile ("auto.csv").replaceWithText (c.automationCsv);

    command.addTokens (c.args, " ", "\"");
    command.removeEmptyStrings();
    for (auto& a : command)
        a = a.unquoted();
    command.addArray ({ "-o", "out.wav", "--bits", "32", "-q" });

    const auto run = RenderTestSupport::runRenderer (folder, command);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rendered = readWav (folder.getChildFile ("out.wav"));
    const auto hosted = renderHosted (format, c, input, sampleRate);

    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (hosted.getNumSamples(), rendered.getNumSamples());

    double difference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < rendered.getNumSamples(); ++i)
        {
            ASSERT_EQ (rendered.getSample (ch, i), hosted.getSample (ch, i)) << "ch " << ch << " sample " << i;
            if (i < input.getNumSamples())
                difference += std::abs (rendered.getSample (ch, i) - input.getSample (juce::jmin (ch, input.getNumChannels() - 1), i));
        }
    }

    // The automation reached the effect: the output is not the input passed through.
    EXPECT_GT (difference, 10.0);

    if (c.input == Input::loudNoise)
    {
        const auto channel = [] (const juce::AudioBuffer<float>& b, int ch) {
            return std::vector<float> (b.getReadPointer (ch), b.getReadPointer (ch) + b.getNumSamples());
        };
        const DropSignals::Stereo in { channel (input, 0), channel (input, 1) }, out { channel (rendered, 0), channel (rendered, 1) };
        const std::string fault = DropSignals::ceilingFault (in, out, (size_t) (1.5 * sampleRate));
        EXPECT_TRUE (fault.empty()) << fault;
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, RenderEquivalence,
                          testing::Combine (testing::Values (Format::vst3, Format::lv2), testing::ValuesIn (cases)),
                          [] (const auto& test) {
                              // Test names have to be unique and limited to letters, digits and
                              // underscores, as in VST3_Demo.
                              return std::string (std::get<0> (test.param) == Format::vst3 ? "VST3_" : "LV2_") + std::get<1> (test.param).name;
                          });
