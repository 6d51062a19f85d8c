/*
 * Opens a recording or the built-in demo and serves it as float blocks from any start position.
 * Opening checks the path, then the decoder, then channels and sample rate, and returns a source
 * only when all pass. Reading then goes to whichever of the demo or the reader was set.
 */
#include "RenderSource.h"

std::unique_ptr<RenderSource> RenderSource::open (const juce::String& path, juce::AudioFormatManager& formats, juce::String& error)
{
    std::unique_ptr<RenderSource> source (new RenderSource());

    if (path.isEmpty())
    {
        // Channels, sample rate and bit depth keep their member defaults, so this rate must match
        // the default of 48000.
        source->demo = std::make_unique<DemoLoop> (48000.0);
        source->length = source->demo->getLengthInSamples();
        source->name = "built-in demo";
        return source;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.exists())
    {
        error = "cannot open " + path + ": no such file";
        return {};
    }
    if (file.isDirectory())
    {
        error = "cannot open " + path + ": it is a folder";
        return {};
    }

    // Opened first for the system's own reason on failure; the reader factory only returns null.
    juce::FileInputStream probe (file);
    if (probe.failedToOpen())
    {
        error = "cannot open " + path + ": " + probe.getStatus().getErrorMessage();
        return {};
    }

    source->reader.reset (formats.createReaderFor (file));
    if (source->reader == nullptr)
    {
        error = "cannot read " + path + ": not a WAV, AIFF or FLAC file, or damaged";
        return {};
    }

    const auto& r = *source->reader;
    if (r.numChannels < 1 || r.numChannels > 2)
    {
        error = "cannot render " + path + ": " + juce::String (r.numChannels) + " channels (mono or stereo only)";
        return {};
    }
    // Written as a negated range so that a NaN rate is refused too.
    if (! (r.sampleRate >= lowestSampleRate && r.sampleRate <= highestSampleRate))
    {
        error = "cannot render " + path + ": sample rate " + juce::String (r.sampleRate) + " Hz is outside 8000..384000 Hz";
        return {};
    }

    source->channels = (int) r.numChannels;
    source->sampleRate = r.sampleRate;
    source->length = juce::jmax ((juce::int64) 0, r.lengthInSamples);
    source->bitDepth = (r.usesFloatingPointData || r.bitsPerSample > 24) ? 32 : (int) r.bitsPerSample;
    source->name = file.getFileName();
    return source;
}

bool RenderSource::read (juce::AudioBuffer<float>& buffer, int64_t start, int numSamples)
{
    if (demo != nullptr)
    {
        demo->render (buffer.getWritePointer (0), buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr, start, numSamples);
        return true;
    }

    // With length 1000, a read of 512 from 900 gets 100 samples; the clamp gives 0 once start
    // passes the end, as in a tail. Clearing first leaves the remainder silent.
    const int available = (int) juce::jlimit ((int64_t) 0, (int64_t) numSamples, length - start);
    for (int ch = 0; ch < channels; ++ch)
        buffer.clear (ch, 0, numSamples);

    if (available == 0)
        return true;

    return reader->read (buffer.getArrayOfWritePointers(), channels, start, available);
}
