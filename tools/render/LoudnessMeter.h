#pragma once

#include <memory>
#include <vector>

/** Loudness and peaks of a stream, measured by libebur128 (ITU-R BS.1770-4 as EBU R 128 uses
    it): integrated loudness, the largest short-term loudness, loudness range, sample and true
    peak. Memory stays the same for a second or an hour (the meter keeps histograms, not blocks). */
class LoudnessMeter
{
public:
    /** Figures in dB; minus infinity where the stream is silent (or too short to gate). */
    struct Figures
    {
        double samplePeakDb;
        double truePeakDb;
        double integratedLufs;
        double maxShortTermLufs;
        double loudnessRangeLu;
    };

    LoudnessMeter (int numChannels, double sampleRate);
    ~LoudnessMeter();

    /** False when the meter could not be set up (an unsupported rate): push() then does nothing. */
    bool isValid() const noexcept { return meter != nullptr; }

    /** The next samples, one pointer per channel. */
    void push (const float* const* channels, int numSamples);

    /** The figures for everything pushed so far (a partial 100 ms block counts for the peaks
        and the integrated loudness). */
    Figures getFigures();

    static double toDecibels (double gain);

private:
    void addChunk (int frames);

    struct Meter; // the library's state, kept out of this header
    std::unique_ptr<Meter> meter;
    int channels;
    int chunkFrames, filled = 0;
    std::vector<float> interleaved;
    std::vector<double> windowEnergies; // the last thirty 100 ms energies, oldest overwritten
    size_t nextWindow = 0;
    double maxShortTermEnergy = 0.0;
};
