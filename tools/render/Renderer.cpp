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

//==============================================================================
/** What one run opens and fills in, step by step. Members go in the order they are made, so
    they are destroyed in reverse: the outputs (removing any file not committed) before the
    source, the source before the formats that read it, the processor last. */
struct Renderer::Job
{
    VexoAudioProcessor processor;
    juce::AudioFormatManager formats;
    std::unique_ptr<RenderSource> source;
    int inputs = 0, outputs = 0;
    AmountAutomation automation;

    std::unique_ptr<AudioFileOutput> audioOut;
    std::unique_ptr<PendingFile> pngFile, stateFile;

    double sampleRate = 0.0;
    int64_t total = 0; // the input and the tail, if asked for
    std::unique_ptr<Spectrogram> spectrogram;
    std::unique_ptr<LoudnessMeter> meter;

    juce::RangedAudioParameter* amountParameter = nullptr;
    std::optional<ProgressReporter> progress;
    juce::MidiBuffer midi;
};

std::optional<Renderer::Failure> Renderer::run (const std::atomic<bool>& interrupted)
{
    Job job;
    if (auto error = ProcessorSettings::apply (job.processor, options); error.isNotEmpty())
        return Failure { error };

    // Writing only a state: nothing to render.
    if (options.output.isEmpty() && analysisColumns <= 0)
        return writeStateOnly (job.processor);

    if (auto failure = openSource (job))
        return failure;
    if (auto e = buildAutomation (*job.source, job.processor, job.automation); e.isNotEmpty())
        return Failure { e };
    if (auto failure = openOutputs (job))
        return failure;
    if (auto failure = prepareProcessor (job))
        return failure;

    createAnalysers (job);
    if (auto failure = renderBlocks (job, interrupted))
        return failure;
    if (auto failure = finishOutputs (job))
        return failure;

    fillReport (job);
    if (options.output.isNotEmpty())
        job.progress->finish ("wrote " + options.output, report.loudness);
    return {};
}

std::optional<Renderer::Failure> Renderer::writeStateOnly (VexoAudioProcessor& processor)
{
    PendingFile stateFile (resolve (options.stateOut));
    if (! stateFile.isOpen())
        return Failure { stateFile.error() };
    ProcessorSettings::writeState (processor, stateFile);
    if (! stateFile.commit())
        return Failure { stateFile.error() };
    return {};
}

std::optional<Renderer::Failure> Renderer::openSource (Job& job)
{
    job.formats.registerBasicFormats();
    if (addFormats != nullptr)
        addFormats (job.formats);

    juce::String error;
    job.source = RenderSource::open (options.input, job.formats, error);
    if (job.source == nullptr)
        return Failure { error };

    // Every output is written to a temporary file and renamed into place: an output that is the
    // input would replace the source recording with the processed one.
    if (! job.source->isDemo())
        for (const auto& path : { options.output, options.png, options.stateOut })
            if (path.isNotEmpty() && isSameFile (path, options.input))
                return Failure { "cannot write " + path + ": it is the input file " + options.input };

    job.inputs = job.source->getNumChannels();
    if (options.monoOut && job.inputs != 1)
        return Failure { "--mono-out needs a mono input; " + job.source->getName() + " is stereo" };
    job.outputs = options.monoOut ? 1 : 2;
    return {};
}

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

std::optional<Renderer::Failure> Renderer::openOutputs (Job& job)
{
    // Open every output before the first block, so a bad path fails at once, not after an hour.
    if (options.output.isNotEmpty())
    {
        job.audioOut = std::make_unique<AudioFileOutput> (resolve (options.output), job.formats, options.bitDepth,
                                                          job.source->getBitDepth(), job.source->getSampleRate(), job.outputs);
        if (! job.audioOut->isOpen())
            return Failure { job.audioOut->error() };
    }

    for (auto [path, file] : { std::pair (options.png, &job.pngFile), std::pair (options.stateOut, &job.stateFile) })
    {
        if (path.isEmpty())
            continue;
        *file = std::make_unique<PendingFile> (resolve (path));
        if (! (*file)->isOpen())
            return Failure { (*file)->error() };
    }
    return {};
}

std::optional<Renderer::Failure> Renderer::prepareProcessor (Job& job)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (job.inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (job.outputs));
    if (! job.processor.setBusesLayout (layout))
        return Failure { "the processor refused " + juce::String (job.inputs) + " in, " + juce::String (job.outputs) + " out" };

    job.sampleRate = job.source->getSampleRate();
    job.processor.setRateAndBufferSizeDetails (job.sampleRate, options.blockSize);
    job.processor.prepareToPlay (job.sampleRate, options.blockSize);

    const int64_t tailSamples = options.tail ? (int64_t) std::ceil (job.processor.getTailLengthSeconds() * job.sampleRate) : 0;
    job.total = job.source->getLengthInSamples() + tailSamples;
    return {};
}

void Renderer::createAnalysers (Job& job)
{
    if (job.pngFile != nullptr)
        job.spectrogram = std::make_unique<Spectrogram> (job.sampleRate, job.total, SpectrogramImage::getPlotArea().getWidth(),
                                                         SpectrogramImage::getPlotArea().getHeight());
    else if (analysisColumns > 0 && analysisRows > 0)
        job.spectrogram = std::make_unique<Spectrogram> (job.sampleRate, job.total, analysisColumns, analysisRows);

    // Metered on the writing thread, beside the encoder, so the processing does not wait for it.
    if (measureLoudness)
        job.meter = std::make_unique<LoudnessMeter> (job.outputs, job.sampleRate);
}

std::optional<Renderer::Failure> Renderer::renderBlocks (Job& job, const std::atomic<bool>& interrupted)
{
    job.amountParameter = job.processor.getValueTreeState().getParameter (VexoParameters::amount);
    job.progress.emplace (options.quiet, showProgressBar && isatty (STDERR_FILENO) != 0, job.total, job.sampleRate);

    // Decoding and encoding run on threads of their own, overlapping the processing here. They
    // hand over several processor blocks at a time, so small blocks do not cost a hand-over each.
    const int blockSize = options.blockSize;
    const int blocksPerHandOver = juce::jmax (1, samplesPerHandOver / blockSize);
    BlockPipeline pipeline (juce::jmax (job.inputs, job.outputs), blockSize * blocksPerHandOver);

    const auto readBlock = [&job] (juce::AudioBuffer<float>& block, int64_t start) {
        return job.source->read (block, start, block.getNumSamples());
    };
    const auto processBlock = [&] (juce::AudioBuffer<float>& block, int64_t start) {
        if (interrupted.load())
            return false;
        process (job, block, start);
        return true;
    };

    const auto outcome = pipeline.run (
        job.total,
        [&] (BlockPipeline::Block& b) { return forEachBlock (b, blockSize, readBlock); },
        [&] (BlockPipeline::Block& b) { return forEachBlock (b, blockSize, processBlock) == b.buffer.getNumSamples(); },
        [&] (const BlockPipeline::Block& b) {
            if (job.meter != nullptr)
                job.meter->push (b.buffer.getArrayOfReadPointers(), b.buffer.getNumSamples());
            return job.audioOut == nullptr || job.audioOut->write (b.buffer, b.buffer.getNumSamples());
        });

    switch (outcome)
    {
        case BlockPipeline::Outcome::readFailed:
            return Failure { "cannot read " + job.source->getName() + " at sample " + juce::String (pipeline.getReadFailurePosition()) };
        case BlockPipeline::Outcome::stopped:
            return Failure { "interrupted", interruptedExitCode };
        case BlockPipeline::Outcome::writeFailed:
            return Failure { job.audioOut != nullptr ? job.audioOut->error() : juce::String ("cannot measure the output") };
        case BlockPipeline::Outcome::finished:
            break;
    }
    return {};
}

void Renderer::process (Job& job, juce::AudioBuffer<float>& block, int64_t start)
{
    // The processor reads its parameters at the start of a block: set the amount first.
    const int n = block.getNumSamples();
    const float amount = job.automation.valueAt ((double) start / job.sampleRate);
    job.amountParameter->setValueNotifyingHost (amount);
    job.processor.processBlock (block, job.midi);

    if (job.spectrogram != nullptr)
    {
        job.spectrogram->setAmount (start, amount);
        job.spectrogram->push (block.getArrayOfReadPointers(), job.outputs, n);
    }
    job.progress->update (start + n);
}

std::optional<Renderer::Failure> Renderer::finishOutputs (Job& job)
{
    if (job.spectrogram != nullptr)
        job.spectrogram->finish();

    if (job.pngFile != nullptr)
    {
        const auto title = juce::String (ProductInfo::productName) + " " + ProductInfo::versionText + ": " + resolve (options.output).getFileName();
        const auto image = SpectrogramImage::paint (*job.spectrogram, title,
                                                    ProcessorSettings::describe (job.processor, job.source->getName(), options.blockSize));
        if (! SpectrogramImage::writePng (image, *job.pngFile->getStream()))
            return Failure { "cannot write " + options.png + ": PNG encoding failed" };
    }

    if (job.stateFile != nullptr)
        ProcessorSettings::writeState (job.processor, *job.stateFile);

    // Renamed into place only once everything has been written.
    if (job.audioOut != nullptr && ! job.audioOut->commit())
        return Failure { job.audioOut->error() };
    for (auto* file : { job.pngFile.get(), job.stateFile.get() })
        if (file != nullptr && ! file->commit())
            return Failure { file->error() };
    return {};
}

void Renderer::fillReport (Job& job)
{
    report.input = job.source->isDemo() ? juce::String() : options.input;
    report.output = options.output;
    report.settings = describeSettings (job.processor, job.audioOut != nullptr ? job.audioOut->getBitDepth() : 0);
    report.durationSeconds = (double) job.total / job.sampleRate;
    if (job.meter != nullptr)
        report.loudness = job.meter->getFigures();
    if (job.pngFile == nullptr)
        analysis = std::move (job.spectrogram);
}

juce::var Renderer::describeSettings (VexoAudioProcessor& processor, int bits) const
{
    using Source = RenderOptions::AmountSource;

    const auto p = processor.readParameters();
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("preset", FactoryPresets::getPreset (p.preset).name);
    settings->setProperty ("mode", FactoryPresets::getModeName (p.mode));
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
