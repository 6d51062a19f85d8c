/*
 * Gathers audio into interleaved chunks of 100 ms and feeds them to libebur128, which keeps the
 * running totals for peaks, integrated loudness and range. After each full chunk the energy of
 * that step goes into a ring of thirty, whose mean gives the short-term loudness, and the largest
 * mean is kept. getFigures() first hands over the chunk still being filled, so it changes the
 * state: later pushes start a new chunk from there.
 */
#include "LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int windowsPerShortTerm = 30;   // 3 s in 100 ms steps
    constexpr double loudnessOffset = -0.691; // BS.1770: LUFS = -0.691 + 10 log10 (weighted mean square)

    constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

    // toLoudness() and toEnergy() are inverses, with silence as energy 0 on one side and minus
    // infinity on the other. An energy of 0.01 is -0.691 - 20 = -20.691 LUFS. Averages have to be
    // taken over energies, not over the decibel values.
    double toLoudness (double energy) { return energy > 0.0 ? loudnessOffset + 10.0 * std::log10 (energy) : minusInfinity; }
    double toEnergy (double lufs) { return std::isfinite (lufs) ? std::pow (10.0, (lufs - loudnessOffset) / 10.0) : 0.0; }
}

// Owns the library state, so resetting the unique_ptr or destroying the LoudnessMeter frees it.
struct LoudnessMeter::Meter
{
    explicit Meter (ebur128_state* s) : state (s) {}
    ~Meter() { ebur128_destroy (&state); }

    ebur128_state* state;
};

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate)
    : channels (numChannels),
      // The meter's own 100 ms step, so every window read below covers exactly one chunk.
      chunkFrames ((int) ((unsigned long) sampleRate * 100 / 1000)),
      windowEnergies ((size_t) windowsPerShortTerm, 0.0)
{
    // Integrated loudness, range and both peaks each need their mode bit here; without it the
    // library refuses the query and the figure stays at minus infinity.
    const int mode = EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK
                     | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM;
    // The library takes the rate as a whole number, and a chunk of 0 frames (a rate below 10 Hz)
    // would keep the loop in push() from advancing. In these cases meter stays null, which push()
    // and getFigures() test.
    if (numChannels < 1 || chunkFrames < 1 || sampleRate != std::floor (sampleRate))
        return;

    if (auto* state = ebur128_init ((unsigned int) numChannels, (unsigned long) sampleRate, mode))
    {
        meter = std::make_unique<Meter> (state);
        interleaved.resize ((size_t) (chunkFrames * numChannels));
    }
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::push (const float* const* input, int numSamples)
{
    if (meter == nullptr)
        return;

    for (int done = 0; done < numSamples;)
    {
        // Takes what still fits the chunk. With chunks of 4800 frames and 4000 filled, a push of
        // 2000 completes the chunk with 800 and starts the next with 1200.
        const int n = std::min (numSamples - done, chunkFrames - filled);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                interleaved[(size_t) ((filled + i) * channels + ch)] = input[ch][done + i];

        filled += n;
        done += n;
        if (filled == chunkFrames)
            addChunk (chunkFrames);
    }
}

void LoudnessMeter::addChunk (int frames)
{
    auto* state = meter->state;
    ebur128_add_frames_float (state, interleaved.data(), (size_t) frames);
    filled = 0;
    // A partial chunk counts in the library's totals but gets no slot in the ring, where each slot
    // stands for a full 100 ms.
    if (frames != chunkFrames)
        return;

    // The short-term loudness every 100 ms is the mean of the last thirty 100 ms energies:
    // reading the meter's 3 s window at each step would sum 3 s of samples ten times a second,
    // which costs more than the render itself; its 100 ms window is the same sum in parts.
    double lufs = minusInfinity;
    if (ebur128_loudness_window (state, 100, &lufs) != EBUR128_SUCCESS)
        return;

    windowEnergies[nextWindow] = toEnergy (lufs);
    nextWindow = (nextWindow + 1) % windowEnergies.size();

    double sum = 0.0;
    for (double e : windowEnergies)
        sum += e;
    // The ring starts as zeros and the divisor is always 30, so a stream shorter than 3 s is
    // averaged as if silence came before it: 1 s at a steady 0.01 gives 0.1 / 30 = 0.0033, about
    // 4.8 dB lower.
    maxShortTermEnergy = std::max (maxShortTermEnergy, sum / windowsPerShortTerm);
}

LoudnessMeter::Figures LoudnessMeter::getFigures()
{
    Figures f { minusInfinity, minusInfinity, minusInfinity, minusInfinity, minusInfinity };
    if (meter == nullptr)
        return f;
    auto* state = meter->state;

    // Must come before the queries below, or the last samples would be missing from the peaks and
    // the integrated loudness.
    if (filled > 0)
        addChunk (filled);

    double samplePeak = 0.0, truePeak = 0.0;
    for (unsigned int ch = 0; ch < (unsigned int) channels; ++ch)
    {
        double peak = 0.0;
        if (ebur128_sample_peak (state, ch, &peak) == EBUR128_SUCCESS)
            samplePeak = std::max (samplePeak, peak);
        if (ebur128_true_peak (state, ch, &peak) == EBUR128_SUCCESS)
            truePeak = std::max (truePeak, peak);
    }

    f.samplePeakDb = toDecibels (samplePeak);
    f.truePeakDb = toDecibels (truePeak);

    double value = 0.0;
    if (ebur128_loudness_global (state, &value) == EBUR128_SUCCESS && std::isfinite (value))
        f.integratedLufs = value;
    f.maxShortTermLufs = toLoudness (maxShortTermEnergy);
    // The range is reported only beside a finite integrated loudness, so a stream with nothing to
    // gate shows minus infinity here as well.
    if (ebur128_loudness_range (state, &value) == EBUR128_SUCCESS && std::isfinite (value) && std::isfinite (f.integratedLufs))
        f.loudnessRangeLu = value;
    return f;
}

double LoudnessMeter::toDecibels (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : minusInfinity;
}
