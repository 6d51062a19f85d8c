/*
 * Opens an audio writer for a target file, takes samples and puts the finished file in place. The
 * constructor chooses the format and depth, then hands the pending file's stream to the writer. If
 * a step fails it stores a message and leaves the writer null, which write() and commit() check
 * first. Call write() as often as needed, then commit() once.
 */
#include "AudioFileOutput.h"

AudioFileOutput::AudioFileOutput (const juce::File& target, juce::AudioFormatManager& formats, int requestedBits, int inputBits,
                                  double sampleRate, int numChannels)
    : file (target)
{
    auto* format = formats.findFormatForFileExtension (target.getFileExtension());
    if (format == nullptr || target.getFileExtension().isEmpty())
    {
        failure = "unknown output format \"" + target.getFileExtension() + "\" for " + target.getFileName()
                  + " (use .wav, .aif, .aiff or .flac)";
        return;
    }

    bits = chooseBitDepth (format->getPossibleBitDepths(), requestedBits, inputBits);
    if (bits == 0)
    {
        failure = format->getFormatName() + " cannot store " + (requestedBits == 32 ? juce::String ("32-bit float") : juce::String (requestedBits) + "-bit")
                  + " samples; use --bits " + (format->getPossibleBitDepths().contains (32) ? "16, 24 or 32" : "16 or 24");
        return;
    }

    if (! file.isOpen())
    {
        failure = file.error();
        return;
    }

    auto stream = file.takeStream();
    // createWriterFor takes over the stream only when it succeeds. Until then the unique_ptr keeps
    // it, so a refusal still frees it.
    writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, 0));
    if (writer == nullptr)
    {
        failure = "cannot write " + target.getFullPathName() + ": " + format->getFormatName() + " refused "
                  + juce::String (numChannels) + " channels at " + juce::String (sampleRate) + " Hz";
        return;
    }
    stream.release(); // the writer owns it now
}

int AudioFileOutput::chooseBitDepth (const juce::Array<int>& possible, int requestedBits, int inputBits)
{
    // An explicit request is never replaced by another depth; 0 makes the constructor fail with a
    // message.
    if (requestedBits != 0)
        return possible.contains (requestedBits) ? requestedBits : 0;

    if (possible.contains (inputBits))
        return inputBits;

    // The smallest depth that keeps the input's resolution, else the finest there is.
    for (int b : { 16, 24, 32 })
        if (b >= inputBits && possible.contains (b))
            return b;
    // Reached when no stored depth is large enough: 32-bit input with only 16 and 24 possible
    // gives 24, whereas 8-bit input already got 16 from the loop.
    return possible.contains (24) ? 24 : possible.getLast();
}

bool AudioFileOutput::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (writer == nullptr)
        return false;

    if (numSamples > 0 && ! writer->writeFromAudioSampleBuffer (buffer, 0, numSamples))
    {
        failure = "cannot write " + file.getTarget().getFullPathName() + ": the disk refused the data";
        return false;
    }
    return true;
}

bool AudioFileOutput::commit()
{
    // Also true after an earlier commit(), since the writer is gone by then.
    if (writer == nullptr)
        return false;

    // Deleting the writer completes the header and closes the stream.
    writer.reset();
    if (! file.commit())
    {
        failure = file.error();
        return false;
    }
    return true;
}
