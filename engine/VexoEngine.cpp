#include "VexoEngine.h"

#include "ParkMiller.h"
#include "PortableMath.h"
#include "SineSpan.h"
#include "StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The per-sample stages are small member functions for reading's sake; they must still
// compile into one loop body, whatever the compiler's inlining budget says. The profiling
// build (scripts/profile-engine.sh, never shipped) keeps each one a function of its own, so
// a profiler can charge every stage its instructions.
#if VEXO_PROFILE_STAGES
#define VEXO_STAGE __attribute__ ((noinline))
#elif defined(__GNUC__) || defined(__clang__)
#define VEXO_STAGE inline __attribute__ ((always_inline))
#elif defined(_MSC_VER)
#define VEXO_STAGE __forceinline
#else
#define VEXO_STAGE inline
#endif

// The passes and the sub-block that runs them are compiled into each copy of the chain, the
// portable one and the one for AVX2 (processSubBlockAvx2), so they are inlined the same way.
#if VEXO_PROFILE_STAGES
#define VEXO_PASS __attribute__ ((noinline))
#elif defined(__GNUC__) || defined(__clang__)
#define VEXO_PASS inline __attribute__ ((always_inline))
#else
#define VEXO_PASS inline
#endif

namespace
{
    constexpr float pi = 3.14159265358979f;
    constexpr float twoPi = 6.28318530717959f;

    SvfCoefficients makeFilter (float frequency, float k, float sampleRate) noexcept
    {
        return SvfCoefficients::make (PortableMath::tan (pi * frequency / sampleRate), k);
    }

    /** The highest frequency a filter is tuned to: 0.45 of the sample rate. */
    float highestFrequency (float sampleRate) noexcept { return std::max (0.45f * sampleRate, 20.0f); }

    /** A filter frequency kept between 10 Hz and the highest. */
    float limitedFrequency (float frequency, float highest) noexcept
    {
        return frequency < 10.0f ? 10.0f : std::min (frequency, highest);
    }
}

//==============================================================================
VexoEngine::VexoEngine() : simdPath (SimdDispatch::best())
{
    reset();
}

float VexoEngine::smoothingCoefficient (double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
}

void VexoEngine::prepare (double newSampleRate, int /*maximumBlockSize*/, int newNumChannels)
{
    sampleRate = std::max (newSampleRate, 1.0);
    numChannels = newNumChannels >= 2 ? 2 : 1;

    coeffs.amountUp = smoothingCoefficient (0.010, sampleRate);
    coeffs.amountDown = smoothingCoefficient (0.030, sampleRate);
    coeffs.activityUp = smoothingCoefficient (0.030, sampleRate);
    coeffs.activityDown = smoothingCoefficient (1.2, sampleRate);
    coeffs.levelUp = smoothingCoefficient (0.005, sampleRate);
    coeffs.levelDown = smoothingCoefficient (0.060, sampleRate);
    coeffs.bandUp = smoothingCoefficient (0.010, sampleRate);
    coeffs.bandDown = smoothingCoefficient (0.200, sampleRate);
    coeffs.envelopeUp = Lanes { coeffs.bandUp, coeffs.bandUp, coeffs.bandUp, coeffs.levelUp };
    coeffs.envelopeDown = Lanes { coeffs.bandDown, coeffs.bandDown, coeffs.bandDown, coeffs.levelDown };
    coeffs.transientUp = smoothingCoefficient (0.001, sampleRate);
    coeffs.transientDown = smoothingCoefficient (0.120, sampleRate);
    coeffs.limiterRelease = smoothingCoefficient (0.060, sampleRate);
    // 1 - 2 pi 5 Hz / fs: a 5 Hz DC blocker.
    coeffs.dc = (float) (1.0 - 31.41592653589793 / sampleRate);

    limiter.setReleaseCoefficient (coeffs.limiterRelease);
    echo.prepare (sampleRate);
    reset();
}

void VexoEngine::reset() noexcept
{
    amountSmoothed = amountTarget;
    activity = amountTarget > activeThreshold ? 1.0f : 0.0f;

    tonePhase = 0.0f;
    envelopes = Lanes {};
    transientFollower = transientValue = 0.0f;
    controlCountdown = 0;
    controlDirty = true;

    sweepAndNoiseState = splitState = {};
    dcIn = dcOut = Lanes {};

    noiseSeedA = noiseResetSeedA;
    noiseSeedB = noiseResetSeedB;

    duckGain = 1.0f;
    cache.valid = false;

    echo.reset();
    limiter.reset();
}

void VexoEngine::storeParameters (float amount, int newMode, int newPreset, int newField, int newRange) noexcept
{
    amountTarget = amount;
    activityTarget = amount > activeThreshold ? 1.0f : 0.0f;

    if (newMode != mode || newPreset != presetIndex || newField != fieldIndex || newRange != rangeIndex)
    {
        mode = newMode;
        presetIndex = newPreset;
        fieldIndex = newField;
        rangeIndex = newRange;
        controlDirty = true;
    }
}

//==============================================================================
void VexoEngine::updateControl() noexcept
{
    const FactoryPreset& p = FactoryPresets::getPreset (presetIndex);
    const bool hard = mode == FactoryPresets::hardMode;

    // Everything that depends on the amount, the preset and the mode alone is recomputed only
    // when one of them moved; the values are the same either way.
    if (! cache.valid || cache.amount != amountSmoothed || cache.preset != presetIndex || cache.mode != mode)
        updateAmountCache (p, hard);

    updateMaterialFollowers (p, hard);
    publishControls (p, hard);
}

void VexoEngine::updateAmountCache (const FactoryPreset& p, bool hard) noexcept
{
    const float a = amountSmoothed;
    const auto fs = (float) sampleRate;
    const float limit = highestFrequency (fs);

    cache.valid = true;
    cache.amount = a;
    cache.preset = presetIndex;
    cache.mode = mode;

    // The sweep rises exponentially from the start to the end frequency; its Q grows with a^2.
    cache.cutoff = p.sweepStartHz * std::pow (p.sweepEndHz / p.sweepStartHz, a);
    const float q = 0.707f + (hard ? p.resonanceHard : p.resonanceSoft) * (a * a);

    // Smoothstep crossfade position, complete at amount 0.2.
    const float r = std::clamp (a / 0.2f, 0.0f, 1.0f);
    cache.crossfade = r * r * (3.0f - 2.0f * r);

    cache.sideGain = std::pow (10.0f, std::min (8.0f, (hard ? p.widthDbHard : p.widthDbSoft) * a) / 20.0f);
    cache.toneFrequency = 110.0f * std::exp2 (5.0f * a);
    cache.tonePhaseStep = twoPi * cache.toneFrequency / fs;
    cache.dryGain = std::cos (cache.crossfade * pi * 0.5f);
    cache.wetGain = std::sin (cache.crossfade * pi * 0.5f);

    const float splitK = 1.0f / 0.707f;
    cache.sweep = makeFilter (limitedFrequency (cache.cutoff, limit), 1.0f / std::max (q, 0.1f), fs);
    cache.lowSplit = makeFilter (std::min (limit, 250.0f), splitK, fs);
    cache.highSplit = makeFilter (std::min (limit, 4000.0f), splitK, fs);
    cache.noiseCentre = -1.0f;
    cache.saturation.drive = -1.0f;
}

void VexoEngine::updateMaterialFollowers (const FactoryPreset& p, bool hard) noexcept
{
    const float a2 = amountSmoothed * amountSmoothed;
    const auto fs = (float) sampleRate;

    float centre = std::min (2.0f * cache.cutoff + 200.0f, 0.45f * fs);
    float noise = p.noiseLevel * a2 * (hard ? 1.0f : 0.55f);
    float drive = (hard ? p.driveHard : p.driveSoft) * a2;

    // Brighter material raises and strengthens the noise; bass-heavy material drives harder.
    const float bandLow = envelopes[0], bandHigh = envelopes[2];
    const float bandSum = bandLow + envelopes[1] + bandHigh;
    if (bandSum > 0.000001f)
    {
        centre *= 0.85f + 0.3f * bandHigh / bandSum;
        noise *= 0.85f + 0.3f * bandHigh / bandSum;
        drive *= 0.9f + 0.2f * bandLow / bandSum;
    }

    if (centre != cache.noiseCentre)
    {
        cache.noiseCentre = centre;
        cache.noise = makeFilter (limitedFrequency (centre, highestFrequency (fs)), 1.0f / std::max (p.noiseQ, 0.1f), fs);
    }

    if (drive != cache.saturation.drive)
        cache.saturation = Saturation::forDrive (drive);

    controls.noiseGain = noise;
    controls.drive = drive;
}

void VexoEngine::publishControls (const FactoryPreset& p, bool hard) noexcept
{
    const float a = amountSmoothed;
    const float s = cache.crossfade;
    const float spaceScale = hard ? 1.0f : 0.7f;
    controls.echoSend = activity * s * p.spaceSend * spaceScale;
    controls.echoFeedback = activity * a * p.spaceFeedback * spaceScale;
    controls.sideGain = cache.sideGain;
    controls.toneDepth = (hard ? p.toneLevelHard : p.toneLevelSoft) * (a * a);
    controls.toneFrequency = cache.toneFrequency;
    // Once the amount is back at zero, the fade-out ends when the wet side has fallen below
    // -120 dB: from there the output is the dry signal exactly.
    const bool fadedOut = amountTarget <= activeThreshold && cache.wetGain <= silentWetGain;
    controls.dryGain = fadedOut ? 1.0f : cache.dryGain;
    controls.wetGain = fadedOut ? 0.0f : cache.wetGain;
    controls.trim = p.outputTrim * (1.0f - 0.15f * a);
    controls.dcCoefficient = coeffs.dc;
    controls.duckDepth = hard ? 0.55f : 0.35f;

    controls.sweep = cache.sweep;
    controls.noise = cache.noise;
    controls.lowSplit = cache.lowSplit;
    controls.highSplit = cache.highSplit;
    controls.sweepAndNoise = SvfCoefficients::pair (cache.sweep, cache.noise);
    controls.splits = SvfCoefficients::pair (cache.lowSplit, cache.highSplit);
    controls.saturation = cache.saturation;
    controls.tonePhaseStep = cache.tonePhaseStep;
}

void VexoEngine::processActive (float* left, float* right, int numSamples) noexcept
{
    // The sub-block grid restarts with every block; the countdown carries over.
    for (int start = 0; start < numSamples; start += controlInterval)
    {
        const int length = std::min (controlInterval, numSamples - start);

        if (controlDirty || controlCountdown <= 0)
        {
            updateControl();
            controlDirty = false;
            controlCountdown = controlInterval;
        }

        if (carriesEffect())
        {
            if (effectEnd <= effectBegin)
                effectBegin = start;
            effectEnd = start + length;
        }

        processSubBlock (left, right, start, start + length);
        controlCountdown -= length;
    }
}

//==============================================================================
VEXO_STAGE void VexoEngine::advanceSmoothers (float& amount, float& activityNow) const noexcept
{
    amount = follow (amount, amountTarget, coeffs.amountUp, coeffs.amountDown);
    activityNow = follow (activityNow, activityTarget, coeffs.activityUp, coeffs.activityDown);
}

VEXO_STAGE void VexoEngine::splitField (Lanes in, Lanes& target, Lanes& remainder) const noexcept
{
    switch (fieldIndex)
    {
        case 1:
            target = StereoLanes::mid (in);
            remainder = StereoLanes::side (in);
            break;
        case 2:
            target = StereoLanes::side (in);
            remainder = StereoLanes::mid (in);
            break;
        default:
            target = in;
            remainder = Lanes {};
            break;
    }
}

namespace
{
    /** Four frames of channels A and B to four interleaved pairs. */
    void storeInterleaved (float* pairs, Lanes a, Lanes b) noexcept
    {
        const Lanes low = __builtin_shufflevector (a, b, 0, 4, 1, 5);
        const Lanes high = __builtin_shufflevector (a, b, 2, 6, 3, 7);
        std::memcpy (pairs, &low, sizeof (low));
        std::memcpy (pairs + 4, &high, sizeof (high));
    }
}

VEXO_STAGE void VexoEngine::readInput (const float* left, const float* right, SubBlock& sub, int length) const noexcept
{
    // Four frames at a time with each channel in a register of its own: the arithmetic of
    // beginning a sample (StereoLanes::mid and side, lane for lane) on four frames at once.
    int i = 0;
    for (; i + 4 <= length; i += 4)
    {
        Lanes a, b;
        std::memcpy (&a, left + i, sizeof (a));
        if (right != nullptr)
            std::memcpy (&b, right + i, sizeof (b));
        else
            b = a;
        a = StereoLanes::finiteOrZero (a);
        b = StereoLanes::finiteOrZero (b);

        const Lanes absA = StereoLanes::abs (a), absB = StereoLanes::abs (b);
        const Lanes peak = absA < absB ? absB : absA;
        std::memcpy (sub.peak + i, &peak, sizeof (peak));
        storeInterleaved (sub.dry + 2 * i, a, b);

        const Lanes mid = (a + b) * 0.5f;
        const Lanes side = (a - b) * 0.5f * 1.0f;
        const Lanes negatedSide = (Lanes) ((LaneMask) side ^ INT32_MIN);
        switch (fieldIndex)
        {
            case 1:
                storeInterleaved (sub.target + 2 * i, mid, mid);
                storeInterleaved (sub.remainder + 2 * i, side, negatedSide);
                break;
            case 2:
                storeInterleaved (sub.target + 2 * i, side, negatedSide);
                storeInterleaved (sub.remainder + 2 * i, mid, mid);
                break;
            default:
                storeInterleaved (sub.target + 2 * i, a, b);
                storeInterleaved (sub.remainder + 2 * i, Lanes {}, Lanes {});
                break;
        }
    }

    for (; i < length; ++i)
    {
        const float inL = left[i];
        const Lanes dry = StereoLanes::finiteOrZero (StereoLanes::make (inL, right != nullptr ? right[i] : inL));
        sub.peak[i] = StereoLanes::largerInBoth (StereoLanes::abs (dry))[0];
        StereoLanes::storePair (sub.dry + 2 * i, dry);

        Lanes target, remainder;
        splitField (dry, target, remainder);
        StereoLanes::storePair (sub.target + 2 * i, target);
        StereoLanes::storePair (sub.remainder + 2 * i, remainder);
    }
}

template <bool checkFinite>
VEXO_STAGE float VexoEngine::followEnvelopes (float peak, const PackedBands& bands, Lanes& envelope) const noexcept
{
    // The three band envelopes and the level envelope side by side, each lane as follow()
    // would move it: channel A's low, mid, high and the peak in a, channel B's in b. The bands
    // hold no NaN (differences of finite filter outputs), so the larger of the two channels'
    // magnitudes is exact whichever way it is formed.
    const Lanes highAndPeak = __builtin_shufflevector (bands.cuts, StereoLanes::broadcast (peak), 2, 3, 4, 4);
    const Lanes a = StereoLanes::abs (__builtin_shufflevector (bands.lowMid, highAndPeak, 0, 2, 4, 6));
    const Lanes b = StereoLanes::abs (__builtin_shufflevector (bands.lowMid, highAndPeak, 1, 3, 5, 7));
    const Lanes input = a < b ? b : a;

    // The band envelopes run whatever the range: they colour the noise and the drive. Huge
    // finite input can make a band overflow (x - hp with opposite signs); an envelope that
    // turned infinite would then stay NaN for good, so it restarts from 0 like the filters do.
    // The level envelope follows finite peaks and never needs it, so the check changes nothing there.
    // Both moves are formed and one is kept, so the comparison stays off the path from one
    // sample's envelope to the next.
    const Lanes difference = input - envelope;
    const Lanes rising = envelope + difference * coeffs.envelopeUp;
    const Lanes falling = envelope + difference * coeffs.envelopeDown;
    // Unchecked, a non-finite envelope stays so (infinity less infinity is NaN), as with the filters.
    envelope = input > envelope ? rising : falling;
    if constexpr (checkFinite)
        envelope = StereoLanes::finiteOrZero (envelope);

    // Fully open from about -34 dBFS, closing linearly below, so silence stays silent.
    return std::clamp (50.0f * envelope[3], 0.0f, 1.0f);
}

VEXO_STAGE float VexoEngine::followTransients (float peak, float& follower, float& value) const noexcept
{
    // Both choices are formed and one is kept, lane-wise in a register, so no branch waits on
    // an attack: attacks are no more predictable than the material.
    using StereoLanes::broadcast;
    const Lanes rise = broadcast (peak - follower);
    const Lanes step = rise * (rise > 0.0f ? broadcast (coeffs.transientUp) : broadcast (coeffs.transientDown));
    follower += step[0];
    value = (rise > 0.05f ? broadcast (1.0f) : broadcast (value * (1.0f - coeffs.transientDown)))[0];

    // Duck the added layers and the echo send after every attack so the beat stays in front.
    return 1.0f - value * controls.duckDepth;
}

VEXO_STAGE Lanes VexoEngine::selectRange (Lanes target, const PackedBands& bands) const noexcept
{
    switch (rangeIndex)
    {
        case 1: return StereoLanes::lower (bands.lowMid);
        case 2: return StereoLanes::upper (bands.lowMid);
        case 3: return StereoLanes::upper (bands.cuts);
        default: return target;
    }
}

VEXO_STAGE Lanes VexoEngine::addNoise (const SvfOutput& sweepAndNoise, float gate, float duck) const noexcept
{
    // The sweep's high-pass plus the noise filter's band-pass times k (unit gain at the centre
    // frequency), at the noise gain, gated and ducked.
    const Lanes swept = StereoLanes::lower (sweepAndNoise.highPass);
    const Lanes coloured = StereoLanes::upper (sweepAndNoise.bandPass) * controls.noise.k;
    return swept + coloured * controls.noiseGain * gate * duck;
}

VEXO_STAGE void VexoEngine::saturate (float* samples, int count, SimdPath path) const noexcept
{
    const Saturation& s = controls.saturation;
    if (s.isActive())
        s.process (samples, count, path);
}

VEXO_STAGE float VexoEngine::advanceTonePhase (float& phase) const noexcept
{
    // Wrapped without a branch, as the transients are.
    const Lanes advanced = StereoLanes::broadcast (phase + controls.tonePhaseStep);
    phase = (advanced > twoPi ? advanced - twoPi : advanced)[0];
    return phase;
}

VEXO_STAGE void VexoEngine::toneLayer (SubBlock& sub, int count, SimdPath path) const noexcept
{
    // The sine of every phase at the tone depth, gated and ducked, along the whole sub-block
    // (eight at a time on the AVX2 path), so the last pass only adds it.
    SineSpan::sine (sub.tone, count, path);
    const float depth = controls.toneDepth;
    for (int i = 0; i < count; ++i)
        sub.tone[i] = sub.tone[i] * depth * sub.gate[i] * sub.duck[i];
}

VEXO_STAGE Lanes VexoEngine::addTone (Lanes in, float layer) const noexcept
{
    return in + layer;
}

VEXO_STAGE Lanes VexoEngine::addEchoes (Lanes in, float duck) noexcept
{
    return echo.process (in, controls.echoSend, controls.echoFeedback, duck);
}

VEXO_STAGE Lanes VexoEngine::widen (Lanes in) const noexcept
{
    // m + s and m - s, the latter as m + (-s), which is the same sum.
    return StereoLanes::mid (in) + StereoLanes::side (in, controls.sideGain);
}

template <bool checkFinite>
VEXO_STAGE Lanes VexoEngine::blockDc (Lanes in, Lanes& previousIn, Lanes& previousOut) const noexcept
{
    const Lanes out = in - previousIn + controls.dcCoefficient * previousOut;
    if constexpr (! checkFinite)
    {
        // Unchecked, a non-finite output stays so: it comes back through both states.
        previousIn = in;
        previousOut = out;
        return out;
    }
    const LaneMask ok = StereoLanes::finite (out);
    previousIn = StereoLanes::keep (in, ok);
    previousOut = StereoLanes::keep (out, ok);
    return previousOut;
}

template <bool checkFinite>
VEXO_STAGE Lanes VexoEngine::beginSample (SubBlock& sub, int i, Lanes cuts, bool smoothersAtRest, bool toneOn, BeginState& s) const noexcept
{
    // Everything of a frame from its split's output to the sweep's input.
    if (! smoothersAtRest)
        advanceSmoothers (s.amountSmoothed, s.activity);

    const Lanes target = StereoLanes::loadPair (sub.target + 2 * i);
    const float peak = sub.peak[i];
    const PackedBands bands = bandsFromCuts (target, cuts);
    const float gate = followEnvelopes<checkFinite> (peak, bands, s.envelopes);
    const float duck = followTransients (peak, s.transientFollower, s.transientValue);
    sub.gate[i] = gate;
    sub.duck[i] = duck;
    s.duckGain = duck;

    if (toneOn)
        sub.tone[i] = advanceTonePhase (s.tonePhase);

    return StereoLanes::pack (selectRange (target, bands), StereoLanes::loadPair (sub.white + 2 * i));
}

namespace
{
    /** Two filters' four lanes each side by side, in one register of eight where there is one. */
    using Lanes8 = float __attribute__ ((vector_size (32)));
    inline Lanes8 join (Lanes low, Lanes high) noexcept { return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7); }
    inline Lanes lowHalf (Lanes8 v) noexcept { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
    inline Lanes highHalf (Lanes8 v) noexcept { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }
}

template <bool checkFinite>
VEXO_PASS void VexoEngine::beginPass (SubBlock& sub, int length, bool smoothersAtRest, bool toneOn, BeginState& state) const noexcept
{
    // The state lives in locals for the pass, so it stays in registers from sample to sample.
    // The band split of frame i and the sweep of frame i - 1 take one filter step together,
    // their lanes side by side: the split's in the low half, the sweep and noise filter's in
    // the high half. Each lane gets exactly its own filter's arithmetic.
    BeginState s = state;
    if (length <= 0)
        return;

    const SvfCoefficients &splits = controls.splits, &sweep = controls.sweepAndNoise;
    const Lanes first = StereoLanes::loadPair (sub.target);
    Lanes sweepInput = beginSample<checkFinite> (sub, 0, svfStep<checkFinite> (splits, s.splitState, StereoLanes::pack (first, first)).highPass,
                                                 smoothersAtRest, toneOn, s);

    const Lanes8 g = join (splits.gLanes, sweep.gLanes), gPlusK = join (splits.gPlusKLanes, sweep.gPlusKLanes);
    const Lanes8 a = join (splits.aLanes, sweep.aLanes);
    Lanes8 s1 = join (s.splitState.s1, s.sweepAndNoiseState.s1), s2 = join (s.splitState.s2, s.sweepAndNoiseState.s2);
    for (int i = 1; i < length; ++i)
    {
        const Lanes target = StereoLanes::loadPair (sub.target + 2 * i);
        Lanes8 highPass, bandPass;
        svfStepOn<checkFinite> (g, gPlusK, a, s1, s2, join (StereoLanes::pack (target, target), sweepInput), highPass, bandPass);

        StereoLanes::storePair (sub.y + 2 * (i - 1), addNoise ({ highHalf (highPass), highHalf (bandPass) }, sub.gate[i - 1], sub.duck[i - 1]));
        sweepInput = beginSample<checkFinite> (sub, i, lowHalf (highPass), smoothersAtRest, toneOn, s);
    }
    s.splitState = { lowHalf (s1), lowHalf (s2) };
    s.sweepAndNoiseState = { highHalf (s1), highHalf (s2) };

    const SvfOutput last = svfStep<checkFinite> (sweep, s.sweepAndNoiseState, sweepInput);
    StereoLanes::storePair (sub.y + 2 * (length - 1), addNoise (last, sub.gate[length - 1], sub.duck[length - 1]));
    state = s;
}

template <bool echoRun, bool checkFinite>
VEXO_PASS void VexoEngine::endLoop (const SubBlock& sub, Echoed& out, int length, bool toneOn, EndState& state) noexcept
{
    // The echoes' damping and the DC blocker's states in locals, so they stay in registers.
    EndState s = state;
    const float send = controls.echoSend, feedback = controls.echoFeedback;

    for (int i = 0; i < length; ++i)
    {
        Lanes y = StereoLanes::loadPair (sub.y + 2 * i);
        if (toneOn)
            y = addTone (y, sub.tone[i]);

        if constexpr (echoRun)
        {
            s.damp = EchoNetwork::dampStep<checkFinite> (s.damp, StereoLanes::loadPair (out.taps + 2 * i));
            StereoLanes::storePair (out.lineInput + 2 * i, EchoNetwork::lineInput (y, s.damp, feedback));
            y = EchoNetwork::tapOutput (y, s.damp, send * sub.duck[i]);
        }
        else
        {
            y = addEchoes (y, sub.duck[i]);
        }

        y = widen (y);
        StereoLanes::storePair (out.wet + 2 * i, blockDc<checkFinite> (y, s.dcIn, s.dcOut));
    }
    state = s;
}

template <bool echoRun>
VEXO_PASS void VexoEngine::endPass (const SubBlock& sub, Echoed& out, int length, bool toneOn) noexcept
{
    // From the tone to the DC blocker. In a run, the echo lines are read before and written
    // after the loop. As with the first pass, the loop runs without the finite checks of the
    // damping and the DC blocker, which sit on its sample-to-sample paths, and again with them
    // only when a state ends non-finite: a non-finite value stays so in both.
    EndState state { echo.getDamp(), dcIn, dcOut };
    if constexpr (echoRun)
    {
        echo.readTaps (out.taps, length);
        if (! alwaysChecked)
        {
            const EndState saved = state;
            endLoop<true, false> (sub, out, length, toneOn, state);
            if (! (StereoLanes::allFinite (state.damp) && StereoLanes::allFinite (state.dcIn) && StereoLanes::allFinite (state.dcOut)))
            {
                state = saved;
                endLoop<true, true> (sub, out, length, toneOn, state);
                ++retakenLastPasses;
            }
        }
        else
        {
            endLoop<true, true> (sub, out, length, toneOn, state);
        }
        echo.writeRun (out.lineInput, state.damp, length);
    }
    else
    {
        endLoop<false, true> (sub, out, length, toneOn, state);
    }
    dcIn = state.dcIn;
    dcOut = state.dcOut;
}

VEXO_STAGE void VexoEngine::mixOutput (float* left, float* right, const SubBlock& sub, const Echoed& echoed, int length) const noexcept
{
    // With the crossfade all dry, the dry signal itself: nothing of the processed path, however
    // large, can reach the output.
    if (! carriesEffect())
    {
        for (int i = 0; i < length; ++i)
            left[i] = sub.dry[2 * i];
        if (right != nullptr)
            for (int i = 0; i < length; ++i)
                right[i] = sub.dry[2 * i + 1];
        return;
    }

    // The equal-power mix against the dry signal, plus the remainder, channel by channel.
    const float dryGain = controls.dryGain;
    const float wetGain = controls.wetGain * controls.trim;
    for (int i = 0; i < length; ++i)
        left[i] = dryGain * sub.dry[2 * i] + wetGain * (echoed.wet[2 * i] + sub.remainder[2 * i]);
    if (right != nullptr)
        for (int i = 0; i < length; ++i)
            right[i] = dryGain * sub.dry[2 * i + 1] + wetGain * (echoed.wet[2 * i + 1] + sub.remainder[2 * i + 1]);
}

VexoEngine::BeginState VexoEngine::saveBeginState() const noexcept
{
    return { amountSmoothed, activity, transientFollower, transientValue, duckGain, tonePhase, envelopes, splitState, sweepAndNoiseState };
}

void VexoEngine::restoreBeginState (const BeginState& saved) noexcept
{
    amountSmoothed = saved.amountSmoothed;
    activity = saved.activity;
    transientFollower = saved.transientFollower;
    transientValue = saved.transientValue;
    duckGain = saved.duckGain;
    tonePhase = saved.tonePhase;
    envelopes = saved.envelopes;
    splitState = saved.splitState;
    sweepAndNoiseState = saved.sweepAndNoiseState;
}

bool VexoEngine::checkedStateIsFinite (const BeginState& s) noexcept
{
    // The five states' lane masks joined first, so the answer takes one test instead of five.
    using StereoLanes::finite;
    const LaneMask ok = finite (s.splitState.s1) & finite (s.splitState.s2) & finite (s.sweepAndNoiseState.s1)
                        & finite (s.sweepAndNoiseState.s2) & finite (s.envelopes);
    return (ok[0] & ok[1] & ok[2] & ok[3]) != 0;
}

template <SimdPath path>
VEXO_PASS void VexoEngine::runSubBlock (float* left, float* right, int start, int end) noexcept
{
    // The chain runs in passes over the sub-block: the input and the field split; up to the
    // noise (and the tone's phase); the saturation; the tone's sine; from the tone to the DC
    // blocker; the mix. Each sample gets exactly the arithmetic of a single pass, since no
    // state flows from a later stage back to an earlier one. The stateless passes run along
    // the whole sub-block at once instead of queueing behind the filters' and the echoes'
    // sample-to-sample dependencies.
    SubBlock sub;
    const int length = end - start;
    float* const l = left + start;
    float* const r = right != nullptr ? right + start : nullptr;

    // The targets hold for the whole block, so once a smoother's next step would leave it where
    // it is, it stays there: most of the time both have come to rest and need no steps at all.
    const bool smoothersAtRest = follow (amountSmoothed, amountTarget, coeffs.amountUp, coeffs.amountDown) == amountSmoothed
                                 && follow (activity, activityTarget, coeffs.activityUp, coeffs.activityDown) == activity;

    // The tone's phase stands still while the tone is silent.
    const bool toneOn = controls.toneDepth > 0.0001f;

    // Both noise generators advance on every sample, whatever the gain, so the sequence after a
    // reset never depends on the amount.
    static_assert (controlInterval <= ParkMiller::maxJump, "a sub-block's noise comes from one jump table");
    ParkMiller::fillBipolarPairs (noiseSeedA, noiseSeedB, sub.white, length);

    readInput (l, r, sub, length);

    // The first pass runs without the filters' and the envelopes' finite checks, which sit on
    // the longest sample-to-sample paths. A value that turns non-finite stays so, so finite
    // states at the end mean no check would have acted, and the pass made exactly what the
    // checked one makes. Otherwise (only ever with absurdly large input) the pass is taken back
    // and run again with the checks.
    BeginState state = saveBeginState();
    if (alwaysChecked)
    {
        beginPass<true> (sub, length, smoothersAtRest, toneOn, state);
    }
    else
    {
        beginPass<false> (sub, length, smoothersAtRest, toneOn, state);
        if (! checkedStateIsFinite (state))
        {
            state = saveBeginState();
            beginPass<true> (sub, length, smoothersAtRest, toneOn, state);
            ++retakenPasses;
        }
    }
    restoreBeginState (state);

    saturate (sub.y, 2 * length, path);

    if (toneOn)
        toneLayer (sub, length, path);

    Echoed echoed;
    if (echo.canRun (length))
        endPass<true> (sub, echoed, length, toneOn);
    else
        endPass<false> (sub, echoed, length, toneOn);

    mixOutput (l, r, sub, echoed, length);
}

void VexoEngine::processSubBlock (float* left, float* right, int start, int end) noexcept
{
#if VEXO_AVX2_DISPATCH
    if (simdPath == SimdPath::avx2)
    {
        processSubBlockAvx2 (left, right, start, end);
        return;
    }
#endif
    runSubBlock<SimdPath::portable> (left, right, start, end);
}

#if VEXO_AVX2_DISPATCH
VEXO_TARGET_AVX2 void VexoEngine::processSubBlockAvx2 (float* left, float* right, int start, int end) noexcept
{
    // The same chain compiled for AVX2: the same lane-wise operations in fewer instructions
    // (three operands, single-instruction selects), so the same samples.
    runSubBlock<SimdPath::avx2> (left, right, start, end);
}
#endif
