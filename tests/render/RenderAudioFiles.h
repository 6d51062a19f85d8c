#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <functional>

/** Audio files for the renderer's tests: written from a formula, read back whole. */
namespace RenderAudioFiles
{
    using Generator = std::function<float (int channel, int index)>;

    inline void writeAudio (const juce::File& file, int channels, double rate, int length, int bits, const Generator& sample)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        ASSERT_NE (format, nullptr);

        file.deleteFile();
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();

        juce::AudioBuffer<float> buffer (channels, juce::jmax (1, length));
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, sample (ch, i));
        if (length > 0)
        {
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, length));
        }
    }

    struct Audio
    {
        int channels = 0;
        double rate = 0.0;
        int bits = 0;
        juce::AudioBuffer<float> samples;
    };

    inline Audio readAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        Audio a;
        if (reader == nullptr)
            return a;

        a.channels = (int) reader->numChannels;
        a.rate = reader->sampleRate;
        a.bits = (int) reader->bitsPerSample;
        a.samples.setSize (a.channels, (int) reader->lengthInSamples);
        reader->read (&a.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return a;
    }

    /** A WAV header alone that promises hours of 8 kHz mono: the reader pads what is missing
        with silence, so a render of it runs for as long as a test needs. */
    inline void writeEndlessWav (const juce::File& file)
    {
        const juce::uint32 dataBytes = 0xFFFFFF00u;
        juce::MemoryOutputStream h;
        h.write ("RIFF", 4);
        h.writeInt ((int) (36 + dataBytes));
        h.write ("WAVEfmt ", 8);
        h.writeInt (16);
        h.writeShort (1);   // PCM
        h.writeShort (1);   // mono
        h.writeInt (8000);  // samples per second
        h.writeInt (16000); // bytes per second
        h.writeShort (2);   // bytes per frame
        h.writeShort (16);  // bits
        h.write ("data", 4);
        h.writeInt ((int) dataBytes);
        ASSERT_TRUE (file.replaceWithData (h.getData(), h.getDataSize()));
    }
}
