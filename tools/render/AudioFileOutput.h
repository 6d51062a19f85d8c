#pragma once

#include "PendingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** The rendered audio file: format from the extension, bit depth as asked or the input's
    (the nearest the format can store), written through a PendingFile. */
class AudioFileOutput
{
public:
    /** requestedBits 0 takes inputBits; 32 means 32-bit float. Check isOpen() and error(). */
    AudioFileOutput (const juce::File& target, juce::AudioFormatManager& formats, int requestedBits, int inputBits,
                     double sampleRate, int numChannels);

    bool isOpen() const noexcept { return writer != nullptr; }
    const juce::String& error() const noexcept { return failure; }
    int getBitDepth() const noexcept { return bits; }

    /** The first numSamples of the buffer's first numChannels channels. */
    bool write (const juce::AudioBuffer<float>& buffer, int numSamples);

    /** Finishes the file (the writer completes its header) and renames it into place. */
    bool commit();

    /** The depth a format stores for a request: the request itself, or 0 when it cannot;
        for the input's depth (not requested) the nearest it can. */
    static int chooseBitDepth (const juce::Array<int>& possible, int requestedBits, int inputBits);

private:
    PendingFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String failure;
    int bits = 0;
};
