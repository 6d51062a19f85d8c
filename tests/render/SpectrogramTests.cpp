// The renderer's spectrogram: levels where the energy is, and a fixed size whatever the length.

#include "tools/render/Spectrogram.h"
#include "tools/render/SpectrogramImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** Pushes a sine of the given frequency and peak through the spectrogram in uneven blocks. */
    void pushSine (Spectrogram& s, double frequency, float peak, int64_t length)
    {
        // 997 is prime, so block edges keep shifting against any analysis step of another size. A
        // 48000-sample stream ends with a block of 144.
        std::vector<float> block (997);
        for (int64_t start = 0; start < length; start += (int64_t) block.size())
        {
            const int n = (int) std::min ((int64_t) block.size(), length - start);
            // The phase comes from the position in the whole stream, so the sine runs on unbroken
            // from block to block.
            for (int i = 0; i < n; ++i)
                block[(size_t) i] = peak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) (start + i) / s.getSampleRate());
            const float* channels[] = { block.data() };
            s.push (channels, 1, n);
        }
        // Needed even when the length is 0 and nothing was pushed, since callers read the levels
        // straight afterwards.
        s.finish();
    }

    // On a tie the lowest row wins, as only a strictly louder one replaces it.
    int loudestRow (const Spectrogram& s, int column)
    {
        int best = 0;
        for (int r = 1; r < s.getRows(); ++r)
            if (s.getDecibels (column, r) > s.getDecibels (column, best))
                best = r;
        return best;
    }
}

TEST (Spectrogram, PutsASineAtItsFrequencyAndLevel)
{
    struct Row
    {
        double rate;
        double frequency;
        float peak;
    };
    for (const Row& r : { Row { 48000.0, 1000.0, 0.5f }, Row { 8000.0, 440.0, 1.0f }, Row { 384000.0, 5000.0, 0.25f } })
    {
        SCOPED_TRACE (r.rate);
        Spectrogram s (r.rate, (int64_t) r.rate, 200, 300);
        pushSine (s, r.frequency, r.peak, (int64_t) r.rate);

        // Columns well away from both ends, where the sine is steady.
        for (int column : { 20, 100, 180 })
        {
            const int row = loudestRow (s, column);
            // A row spans from its own frequency to the next row's, so its middle is compared,
            // within 5%: 950 to 1050 Hz for 1000 Hz. A peak of 0.5 should read about -6 dB, give
            // or take 1.5.
            const double low = s.getRowFrequency (row), high = s.getRowFrequency (row + 1);
            EXPECT_NEAR (0.5 * (low + high), r.frequency, r.frequency * 0.05) << "column " << column;
            EXPECT_NEAR (s.getDecibels (column, row), 20.0f * std::log10 (r.peak), 1.5f) << "column " << column;
        }
    }
}

TEST (Spectrogram, KeepsItsSizeAndHandlesEmptyAndTinyStreams)
{
    // From fewer samples than the 50 columns up to a minute, where each column covers 57600.
    for (int64_t length : { (int64_t) 0, (int64_t) 1, (int64_t) 100, (int64_t) 48000 * 60 })
    {
        SCOPED_TRACE (length);
        Spectrogram s (48000.0, length, 50, 40);
        s.setAmount (0, 0.25f);
        pushSine (s, 200.0, 0.5f, length);
        EXPECT_EQ (s.getColumns(), 50);
        EXPECT_EQ (s.getRows(), 40);
        EXPECT_EQ (s.getAmount (49), 0.25f); // held to the end

        // Painting has to cope with the empty stream too, and its size does not depend on the
        // spectrogram's 50 by 40.
        const auto image = SpectrogramImage::paint (s, "title", "settings");
        EXPECT_EQ (image.getWidth(), SpectrogramImage::width);
        EXPECT_EQ (image.getHeight(), SpectrogramImage::height);
    }
}
