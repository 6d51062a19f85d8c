// Renderer in-process: every file it writes (audio, picture, state) is, byte for byte, what
// the one-thread loop it replaced writes for the same options.

#include "tools/render/AmountAutomation.h"
#include "tools/render/AudioFileOutput.h"
#include "tools/render/DemoLoop.h"
#include "tools/render/PendingFile.h"
#include "processor/PluginProcessor.h"
#include "support/TemporaryFolder.h"
#include "tools/render/ProcessorSettings.h"
#include "ProductInfo.h"
#include "tools/render/RenderSource.h"
#include "tools/render/Renderer.h"
#include "tools/render/Spectrogram.h"
#include "tools/render/SpectrogramImage.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
    using namespace std::chrono_literals;

    juce::String parse (juce::StringArray args, RenderOptions& options)
    {
        // The demo rows have an empty input, which is dropped here so the parser sees no input
        // argument at all.
        args.removeEmptyStrings();
        return RenderOptions::parse (args, options);
    }

    // Picks the amount curve from the options: a constant, a ramp or a CSV file, and failing those
    // the demo's build-up or the amount the processor already holds. That last case needs
    // ProcessorSettings::apply to have run first. A curve that does not parse is recorded with
    // EXPECT, since a function that returns a value cannot use ASSERT.
    AmountAutomation automationFor (const RenderOptions& o, const RenderSource& source, VexoAudioProcessor& processor)
    {
        using Source = RenderOptions::AmountSource;
        AmountAutomation a;
        // The source's own length, without the tail: 120000 samples at 48000 Hz give a ramp 2.5
        // seconds to work with.
        const double seconds = (double) source.getLengthInSamples() / source.getSampleRate();
        if (o.amountSource == Source::constant)
            a = AmountAutomation (o.amount);
        else if (o.amountSource == Source::ramp)
            EXPECT_EQ (AmountAutomation::parseRamp (o.ramp.toStdString(), seconds, a), "");
        else if (o.amountSource == Source::automationFile)
            EXPECT_EQ (AmountAutomation::parseCsv (juce::File (o.automationFile).loadFileAsString().toStdString(), a), "");
        else
            a = source.isDemo() ? DemoLoop::getBuildUp() : AmountAutomation (ProcessorSettings::getAmount (processor));
        return a;
    }

    /** The loop the renderer ran before decoding and encoding got threads of their own, all on
        this thread: per block read, set the amount, process, write, feed the spectrogram. */
    void renderInOneThread (const RenderOptions& o)
    {
        // Settings go in before the automation is chosen, as that may read the amount back from
        // the processor.
        VexoAudioProcessor processor;
        ASSERT_EQ (ProcessorSettings::apply (processor, o), "");

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        juce::String error;
        auto source = RenderSource::open (o.input, formats, error);
        ASSERT_NE (source, nullptr) << error;

        const int inputs = source->getNumChannels();
        const int outputs = o.monoOut ? 1 : 2;
        const auto automation = automationFor (o, *source, processor);
        const double sampleRate = source->getSampleRate();
        AudioFileOutput audioOut (juce::File (o.output), formats, o.bitDepth, source->getBitDepth(), sampleRate, outputs);
        ASSERT_TRUE (audioOut.isOpen()) << audioOut.error();

        // The layout has to be settled before prepareToPlay, which sets the processor up for the
        // channels, rate and largest block it will get.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.setRateAndBufferSizeDetails (sampleRate, o.blockSize);
        processor.prepareToPlay (sampleRate, o.blockSize);

        // Rounded up, so a tail that ends part-way through a sample still gets that sample.
        const int64_t tail = o.tail ? (int64_t) std::ceil (processor.getTailLengthSeconds() * sampleRate) : 0;
        const int64_t total = source->getLengthInSamples() + tail;
        std::unique_ptr<Spectrogram> spectrogram;
        // Sized for the tail as well, with one column and one row for each pixel of the plot.
        if (o.png.isNotEmpty())
            spectrogram = std::make_unique<Spectrogram> (sampleRate, total, SpectrogramImage::getPlotArea().getWidth(), SpectrogramImage::getPlotArea().getHeight());

        auto* amount = processor.getValueTreeState().getParameter (VexoParameters::amount);
        // processBlock works in place, so the buffer needs room for whichever side has more
        // channels: a mono input with stereo output takes two.
        juce::AudioBuffer<float> block (juce::jmax (inputs, outputs), o.blockSize);
        juce::MidiBuffer midi;
        // With an empty input and no tail the total is 0, so no block is processed, yet the output
        // is still committed below.
        for (int64_t start = 0; start < total; start += o.blockSize)
        {
            // The last block may be short: 50000 samples in blocks of 300 make 166 full blocks and
            // one of 200.
            const int n = (int) juce::jmin ((int64_t) o.blockSize, total - start);
            // The buffer takes the block's exact length, because the processor reads the sample
            // count from it. The last argument keeps the memory already allocated.
            block.setSize (block.getNumChannels(), n, false, false, true);
            // The buffer still holds the previous block's output, which would be processed again
            // wherever the source writes nothing.
            block.clear();
            ASSERT_TRUE (source->read (block, start, n));

            // The curve is read once, at the block's first sample, and held for the whole block.
            // Blocks of 1000 at 48000 Hz therefore move the amount in steps of about 21 ms, so the
            // block size is part of the result.
            const float a = automation.valueAt ((double) start / sampleRate);
            amount->setValueNotifyingHost (a);
            processor.processBlock (block, midi);
            ASSERT_TRUE (audioOut.write (block, n));

            if (spectrogram != nullptr)
            {
                // The picture gets the same amount the processor was given, at the same start
                // sample, and then only the channels that go to the output.
                spectrogram->setAmount (start, a);
                spectrogram->push (block.getArrayOfReadPointers(), outputs, n);
            }
        }

        if (spectrogram != nullptr)
        {
            // The stream must be finished before it is painted. The title and description end up
            // as pixels, so they have to match the renderer's to the letter.
            spectrogram->finish();
            const auto image = SpectrogramImage::paint (*spectrogram, juce::String (ProductInfo::productName) + " " + ProductInfo::versionText + ": " + juce::File (o.output).getFileName(),
                                                        ProcessorSettings::describe (processor, source->getName(), o.blockSize));
            // A FileOutputStream adds to the end of an existing file, so this relies on the caller
            // having emptied the folder. It closes with this scope, before the bytes are compared.
            juce::FileOutputStream png (juce::File (o.png));
            ASSERT_TRUE (png.openedOk());
            ASSERT_TRUE (SpectrogramImage::writePng (image, png));
        }
        if (o.stateOut.isNotEmpty())
        {
            // Written after the loop, so it holds the processor as the last block left it, with
            // the last amount set.
            PendingFile state (juce::File (o.stateOut));
            ProcessorSettings::writeState (processor, state);
            ASSERT_TRUE (state.commit()) << state.error();
        }
        ASSERT_TRUE (audioOut.commit()) << audioOut.error();
    }

    bool sameBytes (const juce::File& a, const juce::File& b)
    {
        // A file that cannot be loaded counts as different, so two missing files do not pass as
        // equal.
        juce::MemoryBlock x, y;
        return a.loadFileAsData (x) && b.loadFileAsData (y) && x == y;
    }

    // Writes a repeatable test signal in the format the file's extension names.
    void writeInput (const juce::File& file, int channels, double rate, int length, int bits)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        // The writer owns the stream only once it has been created. Until then the unique_ptr
        // keeps it, so release() must come after the null check or a failure would leak the
        // stream.
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();

        // A fixed seed gives the same noise on every run. The sine reaches 0.3 and the noise 0.1,
        // so samples stay within 0.4 and do not clip, and each channel has its own pitch, so
        // swapped channels would show.
        juce::Random random (7);
        juce::AudioBuffer<float> b (channels, juce::jmax (1, length));
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                b.setSample (ch, i, 0.3f * std::sin (0.02f * (float) i * (float) (ch + 1)) + 0.2f * (random.nextFloat() - 0.5f));
        if (length > 0)
        {
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (b, 0, length));
        }
    }

    class RendererOutput : public testing::Test
    {
    protected:
        TestSupport::TemporaryFolder temporary;
        // Copied from temporary, so it must be declared after it.
        const juce::File folder = temporary.folder;

        void SetUp() override { ASSERT_TRUE (folder.isDirectory()); }
    };
}

TEST_F (RendererOutput, WritesWhatTheOneThreadLoopWrote)
{
    writeInput (folder.getChildFile ("stereo.wav"), 2, 48000.0, 120000, 24);
    writeInput (folder.getChildFile ("mono.wav"), 1, 44100.0, 50000, 16);
    writeInput (folder.getChildFile ("float.wav"), 2, 48000.0, 30000, 32);
    writeInput (folder.getChildFile ("short.wav"), 2, 48000.0, 100, 24);
    writeInput (folder.getChildFile ("empty.wav"), 2, 48000.0, 0, 16);
    // The points end at 2.2 s, inside the 2.5 s of stereo.wav. The drop from 1 to 0.2 takes 0.05
    // s, or 2400 samples, which spans some 343 of the 7-sample blocks used with it.
    folder.getChildFile ("auto.csv").replaceWithText ("time,amount\n0,0\n0.4,0.3\n1.2,1\n1.25,0.2\n2.2,0.9\n");
    const auto in = [this] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
    const auto csv = in ("auto.csv");

    struct Row
    {
        juce::String input; // empty: the demo
        const char* output;
        juce::String args;
    };
    // Arguments are split at spaces without quoting, so none may contain one. Block sizes run from
    // a single sample to 40000, which cuts stereo.wav into exactly three blocks before its tail.
    const Row rows[] = {
        { in ("stereo.wav"), "out.wav", "--amount 1 --png out.png --save-state out.vexo1" },
        { in ("stereo.wav"), "out.wav", "--block 1000 --ramp 0:1@0.5s-2s" },
        { in ("stereo.wav"), "out.wav", "--block 7 --preset Tension --mode Hard --automation " + csv },
        { in ("stereo.wav"), "out.wav", "--block 40000 --tail --amount 0.8 --bits 16" },
        { in ("stereo.wav"), "out.flac", "--block 4096 --amount 1 --field stereo --range mid" },
        { in ("mono.wav"), "out.wav", "--mono-out --amount 1 --bits 24 --block 300" },
        { in ("mono.wav"), "out.aiff", "--amount 0.6 --tail --block 4097" },
        { in ("float.wav"), "out.wav", "--bits 32 --amount 1 --block 1" },
        { in ("short.wav"), "out.wav", "--amount 1 --tail --png out.png" },
        { in ("short.wav"), "out.wav", "--amount 1" },
        { in ("empty.wav"), "out.wav", "--amount 1" },
        { in ("empty.wav"), "out.wav", "--amount 1 --tail" },
        { {}, "out.wav", "--block 2048 --png out.png" },
    };

    const auto pipelined = folder.getChildFile ("pipelined");
    const auto reference = folder.getChildFile ("reference");
    for (const auto& row : rows)
    {
        SCOPED_TRACE ((row.input.isEmpty() ? juce::String ("demo") : juce::File (row.input).getFileName()) + " -o " + row.output + " " + row.args);
        for (const auto& f : { pipelined, reference })
        {
            // Both folders start empty for each row, or an out.wav left by one row could stand in
            // for a file the next failed to write.
            f.deleteRecursively();
            ASSERT_TRUE (f.createDirectory());
        }

        // The same options with the outputs in one folder or the other (the picture's title
        // names the output, so both keep its name).
        const auto optionsIn = [&] (const juce::File& f, RenderOptions& o) {
            auto args = juce::StringArray::fromTokens (row.args, " ", "");
            // A file name after --png or --save-state becomes a full path in the chosen folder.
            // The bound leaves out the last argument, which has no value after it.
            for (int i = 0; i + 1 < args.size(); ++i)
                if (args[i] == "--png" || args[i] == "--save-state")
                    args.set (i + 1, f.getChildFile (args[i + 1]).getFullPathName());
            args.insert (0, row.input);
            args.addArray ({ "-o", f.getChildFile (row.output).getFullPathName(), "-q" });
            return parse (args, o);
        };

        RenderOptions viaPipeline, inOneThread;
        ASSERT_EQ (optionsIn (pipelined, viaPipeline), "");
        ASSERT_EQ (optionsIn (reference, inOneThread), "");

        {
            // Only the threaded render is timed: the watchdog goes with this scope, before the
            // reference loop starts.
            const Watchdog watchdog ("a render", 120s);
            const std::atomic<bool> interrupted { false };
            const auto failure = Renderer (viaPipeline).run (interrupted);
            ASSERT_FALSE (failure.has_value()) << failure->message;
        }
        renderInOneThread (inOneThread);

        // The names are compared first, because the loop below walks the reference folder only and
        // would miss an extra file from the renderer.
        ASSERT_EQ (TestSupport::fileNamesIn (pipelined), TestSupport::fileNamesIn (reference));
        for (const auto& name : TestSupport::fileNamesIn (reference))
            EXPECT_TRUE (sameBytes (pipelined.getChildFile (name), reference.getChildFile (name))) << name << " differs";
    }
}
