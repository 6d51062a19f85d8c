#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** Collects a fixed-size spectrogram of a stream whose length is known in advance, so memory
    stays the same for a second or an hour: a few FFT frames per column, their power averaged
    into rows on a logarithmic frequency axis. Also keeps the amount per column. */
class Spectrogram
{
public:
    Spectrogram (double sampleRate, int64_t totalSamples, int columns, int rows);

    /** The next samples of the stream, mixed to mono across the channels. */
    void push (const float* const* channels, int numChannels, int numSamples);

    /** The amount in effect from this sample on. */
    void setAmount (int64_t sample, float amount);

    /** Analyses what is left (zero-padded) and fills columns no frame landed in. */
    void finish();

    int getColumns() const noexcept { return columns; }
    int getRows() const noexcept { return rows; }
    double getSampleRate() const noexcept { return sampleRate; }
    int64_t getTotalSamples() const noexcept { return totalSamples; }
    double getLowestFrequency() const noexcept { return lowest; }
    double getHighestFrequency() const noexcept { return highest; }

    /** Level in dB (relative to a full-scale sine) of a cell; row 0 is the lowest band. */
    float getDecibels (int column, int row) const noexcept;

    /** The amount over a column, or a negative value when no block started there. */
    float getAmount (int column) const noexcept { return amounts[(size_t) column]; }

    /** The frequency at the lower edge of a row (rows + 1 edges). */
    double getRowFrequency (double row) const noexcept;

private:
    void analyseFrame();
    int columnOf (int64_t sample) const noexcept;

    double sampleRate;
    int64_t totalSamples;
    int columns, rows;
    double lowest, highest;

    int fftOrder, fftSize;
    juce::dsp::FFT fft;
    juce::dsp::WindowingFunction<float> window;
    std::vector<float> history, frame;
    int historyPos = 0;

    int64_t samplesSeen = 0, hop = 1, nextCentre = 0;
    std::vector<float> power, amounts;
    std::vector<int> frameCounts;
    std::vector<int> rowFirstBin, rowLastBin;
    std::vector<float> rowCentreBin; // negative: take the loudest bin of the row's range
    float normalisation = 1.0f;
};
