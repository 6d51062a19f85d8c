#include "Renderer.h"

#include "AudioFileOutput.h"
#include "BlockPipeline.h"
#include "engine/FactoryPresets.h"
#include "PendingFile.h"
#include "ProductInfo.h"
#include "processor/PluginProcessor.h"
#include "ProcessorSettings.h"
#include "ProgressReporter.h"
#include "RenderSource.h"
#include "Spectrogram.h"
#include "SpectrogramImage.h"

#include <unistd.h>

namespace
{
    /** About this many samples go from one stage to the next at a time (a whole number of
        processor blocks, at least one). Each hand-over can wake a sleeping thread, which costs
        tens of microseconds on a busy virtual machine: at 32768 a minute of 48 kHz takes under
        a hundred, and the four buffers in flight stay around a megabyte. */
    constexpr int samplesPerHandOver = 32768;

    /** Steps through a hand-over one processor block at a time, as the stage would alone;
        returns how many samples went through before body said no. */
    template <typename Body>
    int forEachBlock (BlockPipeline::Block& b, int blockSize, const Body& body)
    {
        auto& buffer = b.buffer;
        for (int offset = 0; offset < buffer.getNumSamples(); offset += blockSize)
        {
            const int n = juce::jmin (blockSize, buffer.getNumSamples() - offset);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, n);
            if (! body (block, b.start + offset))
                return offset;
        }
        return buffer.getNumSamples();
    }

    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    bool isSameFile (const juce::String& a, const juce::String& b)
    {
        return PendingFile::isSameFile (resolve (a), resolve (b));
    }
}

//==============================================================================
Renderer::Renderer (const RenderOptions& o) : options (o) {}
Renderer::~Renderer() = default;

juce::String Renderer::buildAutomation (const RenderSource& source, VexoAudioProcessor& processor, AmountAutomation& automation)
{
    using Source = RenderOptions::AmountSource;

    switch (options.amountSource)
    {
        case Source::constant:
            automation = AmountAutomation (options.amount);
            return {};

        case Source::ramp:
        {
            const double seconds = (double) source.getLengthInSamples() / source.getSampleRate();
            return AmountAutomation::parseRamp (options.ramp.toStdString(), seconds, automation, options.getMusicalTime(),
                                                source.getSampleRate());
        }

        case Source::automationFile:
        {
            const auto file = resolve (options.automationFile);
            if (! file.existsAsFile())
                return "cannot read automation " + options.automationFile + ": no such file";

            juce::FileInputStream in (file);
            if (in.failedToOpen())
                return "cannot read automation " + options.automationFile + ": " + in.getStatus().getErrorMessage();

            const auto error = AmountAutomation::parseCsv (in.readEntireStreamAsString().toStdString(), automation,
                                                           options.getMusicalTime(), source.getSampleRate());
            return error.empty() ? juce::String() : options.automationFile + ": " + juce::String (error);
        }

        case Source::fromState:
        default:
            // The demo is there to show the build-up; a file keeps the amount it was given.
            automation = source.isDemo() ? DemoLoop::getBuildUp()
                                         : AmountAutomation (ProcessorSettings::getAmount (processor));
            return {};
    }
}

std::optional<Renderer::Failure> Renderer::run (const std::atomic<bool>& interrupted)
{
    VexoAudioProcessor processor;
    if (auto error = ProcessorSettings::apply (processor, options); error.isNotEmpty())
        return Failure { error };

    // Writing only a state: nothing to render.
    if (options.output.isEmpty() && analysisColumns <= 0)
    {
        PendingFile stateFile (resolve (options.stateOut));
        if (! stateFile.isOpen())
            return Failure { stateFile.error() };
        ProcessorSettings::writeState (processor, stateFile);
        if (! stateFile.commit())
            return Failure { stateFile.error() };
        return {};
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    if (addFormats != nullptr)
        addFormats (formats);

    juce::String error;
    auto source = RenderSource::open (options.input, formats, error);
    if (source == nullptr)
        return Failure { error };

    // Every output is written to a temporary file and renamed into place: an output that is the
    // input would replace the source recording with the processed one.
    if (! source->isDemo())
        for (const auto& path : { options.output, options.png, options.stateOut })
            if (path.isNotEmpty() && isSameFile (path, options.input))
                return Failure { "cannot write " + path + ": it is the input file " + options.input };

    const int inputs = source->getNumChannels();
    if (options.monoOut && inputs != 1)
        return Failure { "--mono-out needs a mono input; " + source->getName() + " is stereo" };
    const int outputs = options.monoOut ? 1 : 2;

    AmountAutomation automation;
    if (auto e = buildAutomation (*source, processor, automation); e.isNotEmpty())
        return Failure { e };

    // Open every output before the first block, so a bad path fails at once, not after an hour.
    std::unique_ptr<AudioFileOutput> audioOut;
    if (options.output.isNotEmpty())
    {
        audioOut = std::make_unique<AudioFileOutput> (resolve (options.output), formats, options.bitDepth, source->getBitDepth(),
                                                      source->getSampleRate(), outputs);
        if (! audioOut->isOpen())
            return Failure { audioOut->error() };
    }

    std::unique_ptr<PendingFile> pngFile, stateFile;
    for (auto [path, file] : { std::pair (options.png, &pngFile), std::pair (options.stateOut, &stateFile) })
    {
        if (path.isEmpty())
            continue;
        *file = std::make_unique<PendingFile> (resolve (path));
        if (! (*file)->isOpen())
            return Failure { (*file)->error() };
    }

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    if (! processor.setBusesLayout (layout))
        return Failure { "the processor refused " + juce::String (inputs) + " in, " + juce::String (outputs) + " out" };

    const double sampleRate = source->getSampleRate();
    const int blockSize = options.blockSize;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const int64_t tailSamples = options.tail ? (int64_t) std::ceil (processor.getTailLengthSeconds() * sampleRate) : 0;
    const int64_t total = source->getLengthInSamples() + tailSamples;

    std::unique_ptr<Spectrogram> spectrogram;
    if (pngFile != nullptr)
        spectrogram = std::make_unique<Spectrogram> (sampleRate, total, SpectrogramImage::getPlotArea().getWidth(),
                                                     SpectrogramImage::getPlotArea().getHeight());
    else if (analysisColumns > 0 && analysisRows > 0)
        spectrogram = std::make_unique<Spectrogram> (sampleRate, total, analysisColumns, analysisRows);

    // Metered on the writing thread, beside the encoder, so the processing does not wait for it.
    std::unique_ptr<LoudnessMeter> meter;
    if (measureLoudness)
        meter = std::make_unique<LoudnessMeter> (outputs, sampleRate);

    auto* amountParameter = processor.getValueTreeState().getParameter (VexoParameters::amount);
    ProgressReporter progress (options.quiet, showProgressBar && isatty (STDERR_FILENO) != 0, total, sampleRate);
    juce::MidiBuffer midi;

    // Decoding and encoding run on threads of their own, overlapping the processing here. They
    // hand over several processor blocks at a time, so small blocks do not cost a hand-over each.
    const int blocksPerHandOver = juce::jmax (1, samplesPerHandOver / blockSize);
    BlockPipeline pipeline (juce::jmax (inputs, outputs), blockSize * blocksPerHandOver);

    const auto readBlock = [&] (juce::AudioBuffer<float>& block, int64_t start) {
        return source->read (block, start, block.getNumSamples());
    };

    const auto processBlock = [&] (juce::AudioBuffer<float>& block, int64_t start) {
        if (interrupted.load())
            return false;

        // The processor reads its parameters at the start of a block: set the amount first.
        const int n = block.getNumSamples();
        const float amount = automation.valueAt ((double) start / sampleRate);
        amountParameter->setValueNotifyingHost (amount);
        processor.processBlock (block, midi);

        if (spectrogram != nullptr)
        {
            spectrogram->setAmount (start, amount);
            spectrogram->push (block.getArrayOfReadPointers(), outputs, n);
        }
        progress.update (start + n);
        return true;
    };

    const auto outcome = pipeline.run (
        total,
        [&] (BlockPipeline::Block& b) { return forEachBlock (b, blockSize, readBlock); },
        [&] (BlockPipeline::Block& b) { return forEachBlock (b, blockSize, processBlock) == b.buffer.getNumSamples(); },
        [&] (const BlockPipeline::Block& b) {
            if (meter != nullptr)
                meter->push (b.buffer.getArrayOfReadPointers(), b.buffer.getNumSamples());
            return audioOut == nullptr || audioOut->write (b.buffer, b.buffer.getNumSamples());
        });

    switch (outcome)
    {
        case BlockPipeline::Outcome::readFailed:
            return Failure { "cannot read " + source->getName() + " at sample " + juce::String (pipeline.getReadFailurePosition()) };
        case BlockPipeline::Outcome::stopped:
            return Failure { "interrupted", interruptedExitCode };
        case BlockPipeline::Outcome::writeFailed:
            return Failure { audioOut != nullptr ? audioOut->error() : juce::String ("cannot measure the output") };
        case BlockPipeline::Outcome::finished:
            break;
    }

    if (spectrogram != nullptr)
        spectrogram->finish();

    if (pngFile != nullptr)
    {
        const auto image = SpectrogramImage::paint (*spectrogram, juce::String (ProductInfo::productName) + " " + ProductInfo::versionText + ": " + resolve (options.output).getFileName(),
                                                    ProcessorSettings::describe (processor, source->getName(), blockSize));
        if (! SpectrogramImage::writePng (image, *pngFile->getStream()))
            return Failure { "cannot write " + options.png + ": PNG encoding failed" };
    }

    if (stateFile != nullptr)
        ProcessorSettings::writeState (processor, *stateFile);

    if (audioOut != nullptr && ! audioOut->commit())
        return Failure { audioOut->error() };
    for (auto* file : { pngFile.get(), stateFile.get() })
        if (file != nullptr && ! file->commit())
            return Failure { file->error() };

    report.input = source->isDemo() ? juce::String() : options.input;
    report.output = options.output;
    report.settings = describeSettings (processor, audioOut != nullptr ? audioOut->getBitDepth() : 0);
    report.durationSeconds = (double) total / sampleRate;
    if (meter != nullptr)
        report.loudness = meter->getFigures();
    if (pngFile == nullptr)
        analysis = std::move (spectrogram);

    if (options.output.isNotEmpty())
        progress.finish ("wrote " + options.output, report.loudness);
    return {};
}

juce::var Renderer::describeSettings (VexoAudioProcessor& processor, int bits) const
{
    using Source = RenderOptions::AmountSource;

    const auto p = processor.readParameters();
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("preset", FactoryPresets::getPreset (p.preset).name);
    settings->setProperty ("mode", FactoryPresets::getModeName (p.soft > 0.5f ? 1 : 0));
    settings->setProperty ("field", VexoParameters::getFieldNames()[p.field]);
    settings->setProperty ("range", VexoParameters::getRangeNames()[p.range]);

    if (options.amountSource == Source::ramp)
        settings->setProperty ("ramp", options.ramp);
    else if (options.amountSource == Source::automationFile)
        settings->setProperty ("automation", options.automationFile);
    else if (options.amountSource == Source::fromState && options.input.isEmpty())
        settings->setProperty ("ramp", DemoLoop::buildUpRamp);
    else
    {
        // As typed, not as the float holding it (0.7, not 0.699999988).
        const float amount = options.amountSource == Source::constant ? options.amount : p.amount;
        settings->setProperty ("amount", std::round ((double) amount * 1.0e6) / 1.0e6);
    }

    if (options.bpm > 0.0)
    {
        settings->setProperty ("bpm", options.bpm);
        settings->setProperty ("meter", juce::String (options.meterBeats) + "/" + juce::String (options.meterNote));
    }
    settings->setProperty ("block", options.blockSize);
    if (bits > 0)
        settings->setProperty ("bits", bits);
    settings->setProperty ("tail", options.tail);
    return settings;
}
