#include "VexoEngine.h"

#include "ParkMiller.h"
#include "PortableMath.h"
#include "StereoLanes.h"

#include <algorithm>
#include <cmath>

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
VexoEngine::VexoEngine()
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

void VexoEngine::storeParameters (float amount, float newSoft, int newPreset, int newField, int newRange) noexcept
{
    amountTarget = amount;
    activityTarget = amount > activeThreshold ? 1.0f : 0.0f;

    if (newSoft != soft || newPreset != presetIndex || newField != fieldIndex || newRange != rangeIndex)
    {
        soft = newSoft;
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
    const bool hard = soft == 0.0f;

    // Everything that depends on the amount, the preset and the mode alone is recomputed only
    // when one of them moved; the values are the same either way.
    if (! cache.valid || cache.amount != amountSmoothed || cache.preset != presetIndex || cache.soft != soft)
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
    cache.soft = soft;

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
    controls.dryGain = cache.dryGain;
    controls.wetGain = cache.wetGain;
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

        processSubBlock (left, right, start, start + length);
        controlCountdown -= length;
    }
}

//==============================================================================
VEXO_STAGE void VexoEngine::advanceSmoothers() noexcept
{
    amountSmoothed = follow (amountSmoothed, amountTarget, coeffs.amountUp, coeffs.amountDown);
    activity = follow (activity, activityTarget, coeffs.activityUp, coeffs.activityDown);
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

template <bool checkFinite>
VEXO_STAGE PackedBands VexoEngine::splitBands (Lanes target) noexcept
{
    return splitIntoPackedBands<checkFinite> (controls.splits, splitState, target);
}

template <bool checkFinite>
VEXO_STAGE float VexoEngine::followEnvelopes (Lanes peak, const PackedBands& bands) noexcept
{
    // The three band envelopes and the level envelope side by side, each lane as follow()
    // would move it: channel A's low, mid, high and the peak in a, channel B's in b. The bands
    // hold no NaN (differences of finite filter outputs), so the larger of the two channels'
    // magnitudes is exact whichever way it is formed.
    const Lanes highAndPeak = __builtin_shufflevector (bands.cuts, peak, 2, 3, 4, 4);
    const Lanes a = StereoLanes::abs (__builtin_shufflevector (bands.lowMid, highAndPeak, 0, 2, 4, 6));
    const Lanes b = StereoLanes::abs (__builtin_shufflevector (bands.lowMid, highAndPeak, 1, 3, 5, 7));
    const Lanes input = a < b ? b : a;

    // The band envelopes run whatever the range: they colour the noise and the drive. Huge
    // finite input can make a band overflow (x - hp with opposite signs); an envelope that
    // turned infinite would then stay NaN for good, so it restarts from 0 like the filters do.
    // The level envelope follows finite peaks and never needs it, so the check changes nothing there.
    // Both moves are formed and one is kept, so the comparison stays off the path from one
    // sample's envelope to the next.
    const Lanes difference = input - envelopes;
    const Lanes rising = envelopes + difference * coeffs.envelopeUp;
    const Lanes falling = envelopes + difference * coeffs.envelopeDown;
    // Unchecked, a non-finite envelope stays so (infinity less infinity is NaN), as with the filters.
    envelopes = input > envelopes ? rising : falling;
    if constexpr (checkFinite)
        envelopes = StereoLanes::finiteOrZero (envelopes);

    // Fully open from about -34 dBFS, closing linearly below, so silence stays silent.
    return std::clamp (50.0f * envelopes[3], 0.0f, 1.0f);
}

VEXO_STAGE float VexoEngine::followTransients (float peak) noexcept
{
    const float rise = peak - transientFollower;
    transientFollower += rise * (rise > 0.0f ? coeffs.transientUp : coeffs.transientDown);

    if (rise > 0.05f)
        transientValue = 1.0f;
    else
        transientValue *= 1.0f - coeffs.transientDown;

    // Duck the added layers and the echo send after every attack so the beat stays in front.
    return 1.0f - transientValue * controls.duckDepth;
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

template <bool checkFinite>
VEXO_STAGE Lanes VexoEngine::sweepAndAddNoise (Lanes in, Lanes white, float gate, float duck) noexcept
{
    // The resonant high-pass sweep and the noise filter in one packed step. The noise is the
    // band-pass times k: unit gain at the centre frequency.
    const SvfOutput out = svfStep<checkFinite> (controls.sweepAndNoise, sweepAndNoiseState, StereoLanes::pack (in, white));
    const Lanes swept = StereoLanes::lower (out.highPass);
    const Lanes coloured = StereoLanes::upper (out.bandPass) * controls.noise.k;
    return swept + coloured * controls.noiseGain * gate * duck;
}

VEXO_STAGE void VexoEngine::saturate (float* samples, int count) const noexcept
{
    const Saturation& s = controls.saturation;
    if (s.isActive())
        s.process (samples, count);
}

VEXO_STAGE float VexoEngine::advanceTonePhase() noexcept
{
    tonePhase += controls.tonePhaseStep;
    if (tonePhase > twoPi)
        tonePhase -= twoPi;
    return tonePhase;
}

VEXO_STAGE void VexoEngine::sineOfPhases (float* phases, int count) const noexcept
{
    for (int i = 0; i < count; ++i)
        phases[i] = std::sin (phases[i]);
}

VEXO_STAGE Lanes VexoEngine::addTone (Lanes in, float sine, float gate, float duck) const noexcept
{
    return in + sine * controls.toneDepth * gate * duck;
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

VEXO_STAGE Lanes VexoEngine::blockDc (Lanes in) noexcept
{
    const Lanes out = in - dcIn + controls.dcCoefficient * dcOut;
    const LaneMask ok = StereoLanes::finite (out);
    dcIn = StereoLanes::keep (in, ok);
    dcOut = StereoLanes::keep (out, ok);
    return dcOut;
}

template <bool checkFinite>
VEXO_STAGE void VexoEngine::beginSample (const float* left, const float* right, int index, SubBlock& sub, int i, bool toneOn) noexcept
{
    // The sanitised input is the dry signal; without a right channel, B is a copy of A.
    const float inL = left[index];
    const Lanes dry = StereoLanes::finiteOrZero (StereoLanes::make (inL, right != nullptr ? right[index] : inL));
    const Lanes peak = StereoLanes::largerInBoth (StereoLanes::abs (dry));
    sub.dry[i] = dry;

    Lanes target;
    splitField (dry, target, sub.remainder[i]);
    const PackedBands bands = splitBands<checkFinite> (target);
    const float gate = followEnvelopes<checkFinite> (peak, bands);
    sub.gate[i] = gate;

    const float duck = followTransients (peak[0]);
    sub.duck[i] = duck;
    duckGain = duck;

    StereoLanes::storePair (sub.y + 2 * i, sweepAndAddNoise<checkFinite> (selectRange (target, bands), StereoLanes::loadPair (sub.white + 2 * i), gate, duck));

    if (toneOn)
        sub.tone[i] = advanceTonePhase();
}

VEXO_STAGE void VexoEngine::endSample (float* left, float* right, int index, const SubBlock& sub, int i, bool toneOn) noexcept
{
    Lanes y = StereoLanes::loadPair (sub.y + 2 * i);
    if (toneOn)
        y = addTone (y, sub.tone[i], sub.gate[i], sub.duck[i]);
    y = addEchoes (y, sub.duck[i]);
    y = widen (y);
    y = blockDc (y);

    const Lanes out = controls.dryGain * sub.dry[i] + controls.wetGain * controls.trim * (y + sub.remainder[i]);
    left[index] = out[0];
    if (right != nullptr)
        right[index] = out[1];
}

template <bool checkFinite>
void VexoEngine::beginPass (const float* left, const float* right, int start, SubBlock& sub, int length,
                            bool smoothersAtRest, bool toneOn) noexcept
{
    for (int i = 0; i < length; ++i)
    {
        if (! smoothersAtRest)
            advanceSmoothers();
        beginSample<checkFinite> (left, right, start + i, sub, i, toneOn);
    }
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

bool VexoEngine::checkedStateIsFinite() const noexcept
{
    return isFinite (splitState) && isFinite (sweepAndNoiseState) && StereoLanes::allFinite (envelopes);
}

void VexoEngine::processSubBlock (float* left, float* right, int start, int end) noexcept
{
    // The chain runs in passes over the sub-block: up to the noise (and the tone's phase), the
    // saturation, the tone's sine, and from the tone on. Each sample gets exactly the arithmetic
    // of a single pass, since no state flows from a later stage back to an earlier one. The
    // saturation and the sine hold no state, so they run along the whole sub-block at once
    // instead of queueing behind the filters' and the echoes' sample-to-sample dependencies.
    SubBlock sub;
    const int length = end - start;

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

    // The first pass runs without the filters' and the envelopes' finite checks, which sit on
    // the longest sample-to-sample paths. A value that turns non-finite stays so, so finite
    // states at the end mean no check would have acted, and the pass made exactly what the
    // checked one makes. Otherwise (only ever with absurdly large input) the pass is taken back
    // and run again with the checks.
    if (alwaysChecked)
    {
        beginPass<true> (left, right, start, sub, length, smoothersAtRest, toneOn);
    }
    else
    {
        const BeginState saved = saveBeginState();
        beginPass<false> (left, right, start, sub, length, smoothersAtRest, toneOn);
        if (! checkedStateIsFinite())
        {
            restoreBeginState (saved);
            beginPass<true> (left, right, start, sub, length, smoothersAtRest, toneOn);
            ++retakenPasses;
        }
    }

    saturate (sub.y, 2 * length);

    if (toneOn)
        sineOfPhases (sub.tone, length);

    for (int i = 0; i < length; ++i)
        endSample (left, right, start + i, sub, i, toneOn);
}
