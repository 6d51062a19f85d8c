/*
 * Makes a render's reads, writes and interruptions go wrong at exact sample positions. The format
 * hands its readers and writers their own copies of the Plan, so they share only the flag its
 * pointer leads to. They ask reaches about a block before handling it, so a planned failure
 * refuses the block whole. The tone depends on nothing but channel and index, so expected samples
 * can be computed apart from any reader.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

/** An audio format for ".faulty" files that fails on cue: its reader plays a stereo float tone
    of a set length (whatever the file holds) and fails, or raises an interrupt flag, once a
    read reaches a set sample; its writer stores what it is given until a set sample and then
    refuses. Header-only, for handing to Renderer::addFormats. */
class FaultyFormat : public juce::AudioFormat
{
public:
    struct Plan
    {
        double sampleRate = 48000.0;
        int64_t length = 48000;
        int64_t readFailsAt = -1;  // negative: never
        int64_t interruptAt = -1;  // negative: never
        int64_t writeFailsAt = -1; // negative: never
        // Not owned: the flag must outlive the readers. Null turns interruptAt off.
        std::atomic<bool>* interrupted = nullptr;
    };

    explicit FaultyFormat (const Plan& p) : juce::AudioFormat ("Faulty", ".faulty"), plan (p) {}

    juce::Array<int> getPossibleSampleRates() override { return { (int) plan.sampleRate }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16, 24, 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // Opening cannot fail, so the bool about deleting the stream on failure goes unused.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool) override { return new Reader (stream, plan); }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* stream, double rate, unsigned int channels, int bits,
                                              const juce::StringPairArray&, int) override
    {
        return new Writer (stream, rate, channels, bits, plan);
    }

    // The modulo keeps the sine's argument below about 1000, where a float still resolves the
    // phase.
    static float sampleAt (int channel, int64_t index) { return 0.3f * std::sin (0.01f * (float) (index % 100000) + (float) channel); }

private:
    // Stays true for blocks after the sample, so a read failure lasts. For sample 1000 in blocks
    // of 512: start 0 gives 1000 < 512, false; start 512 gives 1000 < 1024, true.
    static bool reaches (int64_t start, int numSamples, int64_t sample) { return sample >= 0 && sample < start + numSamples; }

    class Reader : public juce::AudioFormatReader
    {
    public:
        Reader (juce::InputStream* stream, const Plan& p) : juce::AudioFormatReader (stream, "Faulty"), plan (p)
        {
            sampleRate = plan.sampleRate;
            bitsPerSample = 32;
            usesFloatingPointData = true;
            numChannels = 2;
            lengthInSamples = plan.length;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
        {
            // Tested before the failure, so one block can do both; an interrupt alone still
            // delivers its samples.
            if (reaches (start, numSamples, plan.interruptAt) && plan.interrupted != nullptr)
                plan.interrupted->store (true);
            if (reaches (start, numSamples, plan.readFailsAt))
                return false;

            // The int pointers carry floats, as usesFloatingPointData declares. Null channels are
            // skipped.
            for (int ch = 0; ch < numDest; ++ch)
                if (dest[ch] != nullptr)
                    for (int i = 0; i < numSamples; ++i)
                        reinterpret_cast<float*> (dest[ch])[offset + i] = start + i < lengthInSamples ? sampleAt (ch, start + i) : 0.0f;
            return true;
        }

    private:
        Plan plan;
    };

    class Writer : public juce::AudioFormatWriter
    {
    public:
        Writer (juce::OutputStream* stream, double rate, unsigned int channels, int bits, const Plan& p)
            : juce::AudioFormatWriter (stream, "Faulty", rate, channels, (unsigned int) bits), plan (p)
        {
            usesFloatingPointData = true;
        }

        bool write (const int** samples, int numSamples) override
        {
            if (reaches (written, numSamples, plan.writeFailsAt))
                return false;

            for (int ch = 0; ch < (int) numChannels; ++ch)
                if (samples[ch] != nullptr && ! output->write (samples[ch], (size_t) numSamples * sizeof (float)))
                    return false;
            // Refused blocks are not counted, so the next write is judged from the same position.
            written += numSamples;
            return true;
        }

    private:
        Plan plan;
        int64_t written = 0;
    };

    Plan plan;
};
