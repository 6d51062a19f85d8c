#include "Spectrogram.h"

#include <cmath>

namespace
{
    /** About 23 Hz bins at 48 kHz; the size follows the sample rate so the resolution stays. */
    int fftOrderFor (double sampleRate)
    {
        const int order = 11 + (int) std::lround (std::log2 (sampleRate / 48000.0));
        return juce::jlimit (8, 14, order);
    }

    /** Frames per column: enough to average out single hits without costing time on long files. */
    constexpr int framesPerColumn = 2;
}

Spectrogram::Spectrogram (double rate, int64_t total, int numColumns, int numRows)
    : sampleRate (rate),
      totalSamples (juce::jmax ((int64_t) 0, total)),
      columns (juce::jmax (1, numColumns)),
      rows (juce::jmax (1, numRows)),
      lowest (20.0),
      highest (juce::jmax (40.0, rate * 0.5)),
      fftOrder (fftOrderFor (rate)),
      fftSize (1 << fftOrder),
      fft (fftOrder),
      window ((size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false),
      history ((size_t) fftSize, 0.0f),
      frame ((size_t) fftSize * 2, 0.0f),
      power ((size_t) (columns * rows), 0.0f),
      amounts ((size_t) columns, -1.0f),
      frameCounts ((size_t) columns, 0)
{
    hop = juce::jmax ((int64_t) 1, totalSamples / ((int64_t) columns * framesPerColumn));
    nextCentre = hop / 2;

    // Each row takes the loudest bin between its edges; a row narrower than a bin (the low
    // end) interpolates between the two bins around its centre, so the bottom is not blocky.
    const double binHz = sampleRate / fftSize;
    for (int r = 0; r < rows; ++r)
    {
        const double low = getRowFrequency (r) / binHz, high = getRowFrequency (r + 1) / binHz;
        const int first = juce::jlimit (1, fftSize / 2, (int) std::floor (low + 0.5));
        rowFirstBin.push_back (first);
        rowLastBin.push_back (juce::jlimit (first, fftSize / 2, (int) std::floor (high + 0.5)));
        rowCentreBin.push_back (high - low < 1.0 ? (float) juce::jlimit (1.0, fftSize / 2.0 - 1.0, 0.5 * (low + high)) : -1.0f);
    }

    // A full-scale sine through the Hann window peaks at fftSize / 4 in magnitude.
    normalisation = 1.0f / ((float) fftSize * 0.25f * (float) fftSize * 0.25f);
}

double Spectrogram::getRowFrequency (double row) const noexcept
{
    return lowest * std::pow (highest / lowest, row / rows);
}

int Spectrogram::columnOf (int64_t sample) const noexcept
{
    if (totalSamples <= 0)
        return 0;
    return (int) juce::jlimit ((int64_t) 0, (int64_t) columns - 1, sample * columns / totalSamples);
}

void Spectrogram::push (const float* const* channels, int numChannels, int numSamples)
{
    const float scale = numChannels > 0 ? 1.0f / (float) numChannels : 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float mono = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            mono += channels[ch][i];

        history[(size_t) historyPos] = std::isfinite (mono) ? mono * scale : 0.0f;
        historyPos = (historyPos + 1) % fftSize;
        ++samplesSeen;

        // A frame is centred on nextCentre: analyse once half a window past it has arrived.
        if (nextCentre < totalSamples && samplesSeen == nextCentre + fftSize / 2)
            analyseFrame();
    }
}

void Spectrogram::finish()
{
    // The frames whose windows reach past the end see silence there.
    std::vector<float> silence (4096, 0.0f);
    const float* silent[] = { silence.data() };

    while (nextCentre < totalSamples)
    {
        const int64_t wanted = nextCentre + fftSize / 2 - samplesSeen;
        if (wanted <= 0)
            analyseFrame();
        else
            push (silent, 1, (int) juce::jmin (wanted, (int64_t) silence.size()));
    }

    // Columns no frame landed in (streams shorter than the picture) take their left neighbour.
    for (int c = 1; c < columns; ++c)
    {
        if (frameCounts[(size_t) c] == 0 && frameCounts[(size_t) c - 1] > 0)
        {
            frameCounts[(size_t) c] = frameCounts[(size_t) c - 1];
            for (int r = 0; r < rows; ++r)
                power[(size_t) (c * rows + r)] = power[(size_t) ((c - 1) * rows + r)];
        }
        if (amounts[(size_t) c] < 0.0f)
            amounts[(size_t) c] = amounts[(size_t) c - 1];
    }
}

void Spectrogram::analyseFrame()
{
    // The ring holds the last fftSize samples, oldest at historyPos.
    for (int i = 0; i < fftSize; ++i)
        frame[(size_t) i] = history[(size_t) ((historyPos + i) % fftSize)];
    std::fill (frame.begin() + fftSize, frame.end(), 0.0f);

    window.multiplyWithWindowingTable (frame.data(), (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (frame.data(), true);

    const int c = columnOf (nextCentre);
    for (int r = 0; r < rows; ++r)
    {
        float peak = 0.0f;
        if (const float centre = rowCentreBin[(size_t) r]; centre >= 0.0f)
        {
            const auto below = (size_t) centre;
            const float t = centre - (float) below;
            peak = frame[below] + t * (frame[below + 1] - frame[below]);
        }
        else
        {
            for (int b = rowFirstBin[(size_t) r]; b <= rowLastBin[(size_t) r]; ++b)
                peak = juce::jmax (peak, frame[(size_t) b]);
        }
        power[(size_t) (c * rows + r)] += peak * peak;
    }

    ++frameCounts[(size_t) c];
    nextCentre += hop;
}

void Spectrogram::setAmount (int64_t sample, float amount)
{
    amounts[(size_t) columnOf (sample)] = amount;
}

float Spectrogram::getDecibels (int column, int row) const noexcept
{
    const auto count = frameCounts[(size_t) column];
    if (count == 0)
        return -200.0f;

    const float p = power[(size_t) (column * rows + row)] / (float) count * normalisation;
    return 10.0f * std::log10 (juce::jmax (p, 1.0e-20f));
}
