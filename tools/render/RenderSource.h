#pragma once

#include "DemoLoop.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Where the audio comes from: a file read block by block through JUCE's readers, or the
    built-in demo. Nothing is held beyond the current block. */
class RenderSource
{
public:
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 384000.0;
    static constexpr int demoBitDepth = 24;

    /** An empty path gives the demo. On failure returns null and a one-line reason. */
    static std::unique_ptr<RenderSource> open (const juce::String& path, juce::AudioFormatManager& formats, juce::String& error);

    bool isDemo() const noexcept { return reader == nullptr; }
    int getNumChannels() const noexcept { return channels; }
    double getSampleRate() const noexcept { return sampleRate; }
    int64_t getLengthInSamples() const noexcept { return length; }
    int getBitDepth() const noexcept { return bitDepth; }
    juce::String getName() const { return name; }

    /** Fills the buffer's first getNumChannels() channels with n samples from start (silence past the end). */
    bool read (juce::AudioBuffer<float>& buffer, int64_t start, int numSamples);

private:
    RenderSource() = default;

    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<DemoLoop> demo;
    int channels = 2;
    double sampleRate = 48000.0;
    int64_t length = 0;
    int bitDepth = demoBitDepth;
    juce::String name;
};
