#include "Renderer.h"

#include "AudioFileOutput.h"
#include "FactoryPresets.h"
#include "PendingFile.h"
#include "PluginProcessor.h"
#include "ProgressReporter.h"
#include "RenderSource.h"
#include "Spectrogram.h"
#include "SpectrogramImage.h"

#include <unistd.h>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    void setPlainValue (VexoAudioProcessor& processor, const char* id, float plainValue)
    {
        if (auto* p = processor.getValueTreeState().getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float getPlainValue (VexoAudioProcessor& processor, const char* id)
    {
        auto* raw = processor.getValueTreeState().getRawParameterValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    }

    juce::String loadState (VexoAudioProcessor& processor, const juce::String& path)
    {
        const auto file = resolve (path);
        juce::MemoryBlock blob;
        if (! file.existsAsFile() || ! file.loadFileAsData (blob))
            return "cannot read state " + path + ": no such file";

        const auto before = processor.getStateRestoredCount();
        if (blob.getSize() <= (size_t) VexoAudioProcessor::maximumStateSize)
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

        if (processor.getStateRestoredCount() == before)
            return "cannot use state " + path + ": not a Vexo1 state blob";
        return {};
    }
}

//==============================================================================
Renderer::Renderer (const RenderOptions& o) : options (o) {}
Renderer::~Renderer() = default;

juce::String Renderer::configureProcessor (VexoAudioProcessor& processor)
{
    if (options.stateIn.isNotEmpty())
        if (auto error = loadState (processor, options.stateIn); error.isNotEmpty())
            return error;

    // Choosing a preset brings its suggested mode, field and range, as stepping to it in the
    // editor does; a mode, field or range given as well wins over the suggestion.
    if (options.preset >= 0)
    {
        const auto& preset = FactoryPresets::getPreset (options.preset);
        setPlainValue (processor, VexoParameters::preset, (float) options.preset);
        setPlainValue (processor, VexoParameters::mode, preset.mode > 0 ? 1.0f : 0.0f);
        setPlainValue (processor, VexoParameters::field, (float) juce::jlimit (0, 2, preset.field));
        setPlainValue (processor, VexoParameters::range, (float) juce::jlimit (0, 3, preset.range));
    }

    if (options.mode >= 0)
        setPlainValue (processor, VexoParameters::mode, (float) options.mode);
    if (options.field >= 0)
        setPlainValue (processor, VexoParameters::field, (float) options.field);
    if (options.range >= 0)
        setPlainValue (processor, VexoParameters::range, (float) options.range);
    if (options.amountSource == RenderOptions::AmountSource::constant)
        setPlainValue (processor, VexoParameters::amount, options.amount);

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
                                         : AmountAutomation (getPlainValue (processor, VexoParameters::amount));
            return {};
    }
}

juce::String Renderer::describeSettings (VexoAudioProcessor& processor, const juce::String& sourceName, int blockSize)
{
    const auto p = processor.readParameters();
    return "preset " + juce::String (FactoryPresets::getPreset (p.preset).name)
           + " | mode " + FactoryPresets::getModeName (p.soft > 0.5f ? 1 : 0)
           + " | field " + VexoParameters::getFieldNames()[p.field]
           + " | range " + VexoParameters::getRangeNames()[p.range]
           + " | block " + juce::String (blockSize) + " | " + sourceName;
}

std::optional<Renderer::Failure> Renderer::run (const std::atomic<bool>& interrupted)
{
    VexoAudioProcessor processor;
    if (auto error = configureProcessor (processor); error.isNotEmpty())
        return Failure { error };

    // Writing only a state: nothing to render.
    if (options.output.isEmpty())
    {
        PendingFile stateFile (resolve (options.stateOut));
        if (! stateFile.isOpen())
            return Failure { stateFile.error() };
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        stateFile.getStream()->write (blob.getData(), blob.getSize());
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
        const auto image = SpectrogramImage::paint (*spectrogram, "Vexo1 1.0.60 Beta: " + resolve (options.output).getFileName(),
                                                    describeSettings (processor, source->getName(), blockSize));
        if (! SpectrogramImage::writePng (image, *pngFile->getStream()))
            return Failure { "cannot write " + options.png + ": PNG encoding failed" };
    }

    if (stateFile != nullptr)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        stateFile->getStream()->write (blob.getData(), blob.getSize());
    }

    if (! audioOut.commit())
        return Failure { audioOut.error() };
    for (auto* file : { pngFile.get(), stateFile.get() })
        if (file != nullptr && ! file->commit())
            return Failure { file->error() };

    progress.finish ("wrote " + options.output);
    return {};
}
