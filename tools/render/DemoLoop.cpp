#include "DemoLoop.h"

#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // A minor, F, C, G: two bars each, twice round in sixteen bars.
    struct Chord
    {
        double bass;
        double pad[3];
    };

    constexpr Chord progression[] = {
        { 55.0, { 220.0, 261.63, 329.63 } },
        { 43.65, { 174.61, 220.0, 261.63 } },
        { 65.41, { 261.63, 329.63, 392.0 } },
        { 49.0, { 196.0, 246.94, 293.66 } },
    };

    /** White noise in -1..1 from a sample index: a 64-bit integer hash, so no state is carried. */
    double hashNoise (int64_t index) noexcept
    {
        auto x = (uint64_t) index * 0x9E3779B97F4A7C15ull;
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        return (double) (x >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

    /** A pitch-dropping sine: 150 Hz falling to 48 Hz, its phase integrated in closed form. */
    double kick (double t) noexcept
    {
        constexpr double base = 48.0, sweep = 102.0, drop = 28.0;
        const double phase = base * t + sweep / drop * (1.0 - std::exp (-drop * t));
        return std::sin (twoPi * phase) * std::exp (-6.0 * t);
    }

    /** A soft saw of three harmonics. */
    double softSaw (double frequency, double t) noexcept
    {
        const double p = twoPi * frequency * t;
        return std::sin (p) + 0.5 * std::sin (2.0 * p) + 0.33 * std::sin (3.0 * p);
    }
}

DemoLoop::DemoLoop (double rate)
    : sampleRate (rate > 0.0 ? rate : 48000.0),
      length ((int64_t) std::llround (bars * getBarSeconds() * sampleRate))
{
}

AmountAutomation DemoLoop::getBuildUp()
{
    AmountAutomation buildUp;
    AmountAutomation::parseRamp (buildUpRamp, bars * getBarSeconds(), buildUp, getTime());
    return buildUp;
}

void DemoLoop::render (float* left, float* right, int64_t start, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float l = 0.0f, r = 0.0f;
        if (start + i >= 0 && start + i < length)
            renderSample (start + i, l, r);

        left[i] = l;
        if (right != nullptr)
            right[i] = r;
    }
}

void DemoLoop::renderSample (int64_t index, float& left, float& right) const noexcept
{
    const double t = (double) index / sampleRate;
    const double beat = 60.0 / bpm;
    const double sinceBeat = std::fmod (t, beat);
    const double sinceEighth = std::fmod (t, beat * 0.5);
    const bool offBeat = std::fmod (t, beat) >= beat * 0.5;

    const auto chordIndex = (size_t) (t / (2.0 * getBarSeconds())) % 4;
    const auto& chord = progression[chordIndex];
    const double sinceChord = std::fmod (t, 2.0 * getBarSeconds());

    const double kickPart = 0.55 * kick (sinceBeat);

    // Hats on the off-beat eighths: differenced noise is bright enough without a filter.
    const double hatNoise = hashNoise (index) - hashNoise (index - 1);
    const double hatPart = offBeat ? 0.09 * hatNoise * std::exp (-45.0 * sinceEighth) : 0.0;

    // Bass on every eighth, ducked under the kick on the beat.
    const double bassEnvelope = std::exp (-5.0 * sinceEighth) * (offBeat ? 1.0 : 0.6);
    const double bassPart = 0.22 * std::tanh (1.8 * softSaw (chord.bass, t) * 0.6) * bassEnvelope;

    // The pad swells in over 0.3 s and fades over the last 0.2 s of its two bars; each side
    // detuned a little the other way for width.
    const double chordLength = 2.0 * getBarSeconds();
    const double padEnvelope = std::fmin (1.0, sinceChord / 0.3) * std::fmin (1.0, (chordLength - sinceChord) / 0.2);
    double padLeft = 0.0, padRight = 0.0;
    for (double f : chord.pad)
    {
        padLeft += softSaw (f * 0.998, t);
        padRight += softSaw (f * 1.002, t);
    }

    const double centre = kickPart + bassPart;
    left = (float) (centre + 0.8 * hatPart + 0.035 * padEnvelope * padLeft);
    right = (float) (centre + 1.0 * hatPart + 0.035 * padEnvelope * padRight);
}
