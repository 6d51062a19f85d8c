#include "Renderer.h"

#include "AudioFileOutput.h"
#include "PendingFile.h"
#include "ProductInfo.h"
#include "PluginProcessor.h"
#include "ProcessorSettings.h"
#include "ProgressReporter.h"
#include "RenderSource.h"
#include "Spectrogram.h"
#include "SpectrogramImage.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** True when both paths name one existing file: the same path, a symbolic link to it, or a
        hard link (same device and inode). */
    bool isSameFile (const juce::String& a, const juce::String& b)
    {
        struct stat sa = {};
        struct stat sb = {};
        return stat (resolve (a).getFullPathName().toRawUTF8(), &sa) == 0
               && stat (resolve (b).getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
            return AmountAutomation::parseRamp (options.ramp.toStdString(), seconds, automation);
        }

        case Source::automationFile:
        {
            const auto file = resolve (options.automationFile);
            if (! file.existsAsFile())
                return "cannot read automation " + options.automationFile + ": no such file";

            juce::FileInputStream in (file);
            if (in.failedToOpen())
                return "cannot read automation " + options.automationFile + ": " + in.getStatus().getErrorMessage();

            const auto error = AmountAutomation::parseCsv (in.readEntireStreamAsString().toStdString(), automation);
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
    if (options.output.isEmpty())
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
    AudioFileOutput audioOut (resolve (options.output), formats, options.bitDepth, source->getBitDepth(),
                              source->getSampleRate(), outputs);
    if (! audioOut.isOpen())
        return Failure { audioOut.error() };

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

    auto* amountParameter = processor.getValueTreeState().getParameter (VexoParameters::amount);
    ProgressReporter progress (options.quiet, isatty (STDERR_FILENO) != 0, total, sampleRate);
    juce::AudioBuffer<float> block (juce::jmax (inputs, outputs), blockSize);
    juce::MidiBuffer midi;

    for (int64_t start = 0; start < total; start += blockSize)
    {
        if (interrupted.load())
            return Failure { "interrupted", interruptedExitCode };

        const int n = (int) juce::jmin ((int64_t) blockSize, total - start);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();
        if (! source->read (block, start, n))
            return Failure { "cannot read " + source->getName() + " at sample " + juce::String (start) };

        // The processor reads its parameters at the start of a block: set the amount first.
        const float amount = automation.valueAt ((double) start / sampleRate);
        amountParameter->setValueNotifyingHost (amount);
        processor.processBlock (block, midi);

        if (! audioOut.write (block, n))
            return Failure { audioOut.error() };

        if (spectrogram != nullptr)
        {
            spectrogram->setAmount (start, amount);
            spectrogram->push (block.getArrayOfReadPointers(), outputs, n);
        }
        progress.update (start + n);
    }

    if (spectrogram != nullptr)
    {
        spectrogram->finish();
        const auto image = SpectrogramImage::paint (*spectrogram, juce::String (ProductInfo::productName) + " " + ProductInfo::versionText + ": " + resolve (options.output).getFileName(),
                                                    ProcessorSettings::describe (processor, source->getName(), blockSize));
        if (! SpectrogramImage::writePng (image, *pngFile->getStream()))
            return Failure { "cannot write " + options.png + ": PNG encoding failed" };
    }

    if (stateFile != nullptr)
        ProcessorSettings::writeState (processor, *stateFile);

    if (! audioOut.commit())
        return Failure { audioOut.error() };
    for (auto* file : { pngFile.get(), stateFile.get() })
        if (file != nullptr && ! file->commit())
            return Failure { file->error() };

    progress.finish ("wrote " + options.output);
    return {};
}
