#pragma once

// Fixed renders of the engine and a compact fingerprint of each, for the golden-render
// regression test. The fingerprint keeps decimated samples plus, per block and channel,
// the sum of squares and a signed random projection of every sample, so a change to any
// single sample or a systematic one-ulp drift shows up without storing whole renders.

#include <cstdint>
#include <string>
#include <vector>

namespace GoldenRender
{
    constexpr double sampleRate = 48000.0;
    constexpr int numFrames = 8192;
    constexpr int fingerprintBlock = 512;
    constexpr int decimation = 128;

    struct Case
    {
        std::string name;
        int input; // index into the fixed inputs
        int preset;
        bool soft;
        int amountShape; // 0: held 0.5, 1: held 1.0, 2: ramp 0 -> 1 -> 0
        bool mono;
    };

    struct Fingerprint
    {
        std::vector<float> decimated;      // channel-interleaved, every decimation-th frame
        std::vector<double> sumsOfSquares; // per block, channel-interleaved
        std::vector<double> projections;   // per block, channel-interleaved
    };

    /** Every case, in the order they are stored. */
    std::vector<Case> allCases();

    /** Renders one case through a freshly prepared engine, in blocks of varying size. */
    void render (const Case& c, std::vector<float>& left, std::vector<float>& right);

    Fingerprint fingerprint (const std::vector<float>& left, const std::vector<float>& right);

    struct Tolerance
    {
        double sample;      // absolute, decimated samples
        double sumRelative; // relative to the block's sum of squares
        double sumAbsolute; // floor for near-silent blocks
        double projection;  // absolute
    };

    /** Tight enough to catch a one-ulp drift of every sample: for the reference build, which
        uses the library's functions like the stored renders. */
    Tolerance strictTolerance();

    /** Room for the shipping build's faster functions (each within 2 ulp of the library's),
        whose differences the filters, echoes and limiter carry on for a while. */
    Tolerance optimisedTolerance();

    /** The largest difference of each kind, in the units of the tolerance. */
    Tolerance deviation (const Fingerprint& expected, const Fingerprint& actual);

    /** Empty when within tolerance, else a description of the first mismatch. */
    std::string compare (const Fingerprint& expected, const Fingerprint& actual, const Tolerance& t);

    bool save (const std::string& path, const std::vector<Case>& cases, const std::vector<Fingerprint>& prints);
    bool load (const std::string& path, const std::vector<Case>& cases, std::vector<Fingerprint>& prints);
}
