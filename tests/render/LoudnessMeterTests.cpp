// The loudness report against the standard's own test signals, generated here.

#include "tools/render/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Pushes seconds of a signal through a meter in uneven pieces, as a render hands them over. */
    LoudnessMeter::Figures measure (int channels, double rate, double seconds, const std::function<double (int, int64_t)>& sample)
    {
        LoudnessMeter meter (channels, rate);
        EXPECT_TRUE (meter.isValid());

        const auto total = (int64_t) std::llround (seconds * rate);
        std::vector<std::vector<float>> buffers ((size_t) channels, std::vector<float> (7001));
        std::vector<const float*> pointers;
        for (auto& b : buffers)
            pointers.push_back (b.data());

        for (int64_t start = 0; start < total;)
        {
            const int n = (int) std::min<int64_t> (start % 3 == 0 ? 7001 : 513, total - start);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffers[(size_t) ch][(size_t) i] = (float) sample (ch, start + i);
            meter.push (pointers.data(), n);
            start += n;
        }
        return meter.getFigures();
    }

    double fromDb (double db) { return std::pow (10.0, db / 20.0); }
}

TEST (LoudnessMeter, A1kHzSineAtMinus23DbfsInBothChannelsIsMinus23Lufs)
{
    // EBU Tech 3341, case 1: 20 s of 1 kHz at -23 dBFS in both channels reads -23.0 LUFS.
    for (double rate : { 44100.0, 48000.0 })
    {
        const double a = fromDb (-23.0);
        const auto f = measure (2, rate, 20.0, [&] (int, int64_t i) { return a * std::sin (2.0 * pi * 1000.0 * (double) i / rate); });
        EXPECT_NEAR (f.integratedLufs, -23.0, 0.1) << rate;
        EXPECT_NEAR (f.maxShortTermLufs, -23.0, 0.1) << rate;
        EXPECT_NEAR (f.loudnessRangeLu, 0.0, 0.1) << rate;
        EXPECT_NEAR (f.samplePeakDb, -23.0, 0.01) << rate;
        EXPECT_NEAR (f.truePeakDb, -23.0, 0.2) << rate;
    }
}

TEST (LoudnessMeter, TheLargestShortTermLoudnessIsTheLoudestThreeSeconds)
{
    // 10 s at -33 dBFS, 2 s at -20, 10 s at -33 (1 kHz, both channels, so -33 and -20 LUFS as
    // above). The loudest 3 s hold the 2 s and one quiet second: -0.691 + 10 log10 of the mean
    // power, 10 log10 ((2 x 10^-2.0 + 10^-3.3) / 3) = -21.65 LUFS. A shorter window would read -20.
    const double rate = 48000.0;
    const auto f = measure (2, rate, 22.0, [&] (int, int64_t i) {
        const double t = (double) i / rate;
        const double level = (t >= 10.0 && t < 12.0) ? -20.0 : -33.0;
        return fromDb (level) * std::sin (2.0 * pi * 1000.0 * t);
    });
    EXPECT_NEAR (f.maxShortTermLufs, 10.0 * std::log10 ((2.0 * 1.0e-2 + std::pow (10.0, -3.3)) / 3.0), 0.1);
    EXPECT_LT (f.integratedLufs, -21.0);
    EXPECT_GT (f.loudnessRangeLu, 5.0);
}

TEST (LoudnessMeter, TruePeakReadsTheTech3341CasesWithinTolerance)
{
    // EBU Tech 3341 cases 15 to 19: a sine at a quarter of the 48 kHz rate, so four samples a
    // cycle, at a phase that puts the samples below its crest. Cases 15-18 peak at -6 dBFS
    // (phases 0, 45, 60 and 67.5 degrees) and read -6.0 dBTP; case 19 has its samples at
    // 0 dBFS with the crest 3 dB above them (45 degrees) and reads +3.0 dBTP. The tolerance is
    // +0.2 / -0.4 dB.
    struct Row
    {
        int testCase;
        double peakDb, phaseDegrees, expectedDbtp, samplePeakDb;
    };
    const double at45 = 20.0 * std::log10 (std::sin (pi / 4.0));
    const Row rows[] = {
        { 15, -6.0, 0.0, -6.0, -6.0 },
        { 16, -6.0, 45.0, -6.0, -6.0 + at45 },
        { 17, -6.0, 60.0, -6.0, -6.0 + 20.0 * std::log10 (std::sin (pi / 3.0)) },
        { 18, -6.0, 67.5, -6.0, -6.0 + 20.0 * std::log10 (std::sin (67.5 * pi / 180.0)) },
        { 19, -at45, 45.0, 3.0, 0.0 },
    };

    for (const auto& r : rows)
    {
        const double a = fromDb (r.peakDb), phase = r.phaseDegrees * pi / 180.0;
        const auto f = measure (2, 48000.0, 3.0, [&] (int, int64_t i) { return a * std::sin (0.5 * pi * (double) i + phase); });
        EXPECT_LE (f.truePeakDb, r.expectedDbtp + 0.2) << "case " << r.testCase;
        EXPECT_GE (f.truePeakDb, r.expectedDbtp - 0.4) << "case " << r.testCase;
        EXPECT_NEAR (f.samplePeakDb, r.samplePeakDb, 0.01) << "case " << r.testCase;
    }
}

TEST (LoudnessMeter, SilenceHasNoLevelsAndAMonoStreamIsMeasured)
{
    const auto silent = measure (2, 48000.0, 2.0, [] (int, int64_t) { return 0.0; });
    for (double v : { silent.integratedLufs, silent.maxShortTermLufs, silent.samplePeakDb, silent.truePeakDb, silent.loudnessRangeLu })
        EXPECT_TRUE (std::isinf (v) && v < 0.0);

    // One channel of the stereo case: half the power, 3 dB lower.
    const double a = fromDb (-23.0);
    const auto mono = measure (1, 48000.0, 10.0, [&] (int, int64_t i) { return a * std::sin (2.0 * pi * 1000.0 * (double) i / 48000.0); });
    EXPECT_NEAR (mono.integratedLufs, -26.0, 0.1);
}
