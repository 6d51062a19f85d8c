/*
 * Runs mono or stereo audio in place through a chain of filters, noise, saturation, tone, echo and
 * widening whose strength follows one smoothed amount. setParameters() stores the targets;
 * process() cuts each block into control intervals, lets updateControl() turn the smoothed amount,
 * the preset and the band envelopes into the values in controls, and runs processSample() on every
 * sample with them. Filter states, envelopes, phase and noise seeds persist between calls, so
 * blocks of one stream must arrive in order. prepare() must come before audio so that the
 * coefficients fit the sample rate. process() does not call limitOutput(); the caller does that
 * separately.
 */
#include "VexoEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979f;
    constexpr float twoPi = 6.28318530717959f;

    // Seeds must lie in 1..2147483646, since a seed of 0 would stay 0 for ever. They differ so
    // that the two channels get different noise.
    constexpr uint32_t noiseResetA = 12345u;
    constexpr uint32_t noiseResetB = 987654321u;

    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

    /** Lehmer minimal-standard generator (Park and Miller): the product is formed exactly in 64 bits. */
    uint32_t nextParkMiller (uint32_t seed) noexcept
    {
        // From the reset value 12345 the first step gives 12345 * 16807 = 207482415; later
        // products outgrow 32 bits. parkMillerToBipolar() turns that seed into about 0.193 - 1 =
        // -0.807.
        return (uint32_t) (((uint64_t) seed * 16807u) % 2147483647u);
    }

    /** The new seed scaled to -1 up to just below 1, in single precision like the rest of the chain. */
    float parkMillerToBipolar (uint32_t seed) noexcept
    {
        return (float) seed / 1073741824.0f - 1.0f;
    }

    // tan() grows without bound as the frequency nears half the sample rate and is negative just
    // above it, so updateControl() caps every frequency before passing it here.
    SvfCoefficients makeFilter (float frequency, float k, float sampleRate) noexcept
    {
        return SvfCoefficients::make (std::tan (pi * frequency / sampleRate), k);
    }
}

//==============================================================================
VexoEngine::VexoEngine()
{
    reset();
}

// Per-sample step of a one-pole follower that covers about 63 % of a jump in the given time. For
// 0.010 s at 48000 Hz that is 480 samples and a step of about 0.0021.
float VexoEngine::smoothingCoefficient (double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
}

void VexoEngine::prepare (double newSampleRate, int newMaximumBlockSize, int newNumChannels)
{
    // The lower bound keeps the divisions by the rate defined when 0 is passed in.
    sampleRate = std::max (newSampleRate, 1.0);
    maximumBlockSize = std::max (newMaximumBlockSize, 1);
    numChannels = newNumChannels >= 2 ? 2 : 1;

    coeffs.amountUp = smoothingCoefficient (0.010, sampleRate);
    coeffs.amountDown = smoothingCoefficient (0.030, sampleRate);
    coeffs.activityUp = smoothingCoefficient (0.030, sampleRate);
    coeffs.activityDown = smoothingCoefficient (1.2, sampleRate);
    coeffs.levelUp = smoothingCoefficient (0.005, sampleRate);
    coeffs.levelDown = smoothingCoefficient (0.060, sampleRate);
    coeffs.bandUp = smoothingCoefficient (0.010, sampleRate);
    coeffs.bandDown = smoothingCoefficient (0.200, sampleRate);
    coeffs.transientUp = smoothingCoefficient (0.001, sampleRate);
    coeffs.transientDown = smoothingCoefficient (0.120, sampleRate);
    coeffs.limiterRelease = smoothingCoefficient (0.060, sampleRate);
    // 1 - 2 pi 5 Hz / fs: a 5 Hz DC blocker.
    coeffs.dc = (float) (1.0 - 31.41592653589793 / sampleRate);

    limiter.setReleaseCoefficient (coeffs.limiterRelease);
    // The echo is prepared ahead of reset(), which calls echo.reset().
    echo.prepare (sampleRate);
    reset();
}

// Snaps the smoothed amount and the activity to their targets, so playback resumes at the set
// amount without a fade. The parameters are kept. The dirty flag makes the next process() call
// recompute the controls before its first sample, unless the engine is settled.
void VexoEngine::reset() noexcept
{
    amountSmoothed = amountTarget;
    activity = amountTarget > activeThreshold ? 1.0f : 0.0f;

    tonePhase = 0.0f;
    levelEnvelope = 0.0f;
    bandEnvelopeLow = bandEnvelopeMid = bandEnvelopeHigh = 0.0f;
    transientFollower = transientValue = 0.0f;
    controlCountdown = 0;
    controlDirty = true;

    sweepA = sweepB = noiseA = noiseB = {};
    lowSplitA = lowSplitB = highSplitA = highSplitB = {};
    dcInA = dcOutA = dcInB = dcOutB = 0.0f;

    noiseSeedA = noiseResetA;
    noiseSeedB = noiseResetB;

    echo.reset();
    limiter.reset();
}

// The target alone is not enough: processing goes on until the smoothed amount and the activity
// have died away too. The activity has the longest release, 1.2 s, so it usually decides.
bool VexoEngine::isSettled() const noexcept
{
    return amountTarget <= activeThreshold && amountSmoothed <= settledThreshold && activity <= settledThreshold;
}

// Returns true when the engine is idle and stays so. The new values are not stored in that case;
// the first call with an amount above the threshold still finds them different from the old ones
// and takes them over. A changed amount alone does not set the dirty flag, because the smoothed
// amount is read at each regular control update anyway.
bool VexoEngine::setParameters (float amount, float newSoft, int newPreset, int newField, int newRange) noexcept
{
    if (amount <= activeThreshold && isSettled())
        return true;

    amountTarget = amount;

    if (newSoft != soft || newPreset != presetIndex || newField != fieldIndex || newRange != rangeIndex)
    {
        soft = newSoft;
        presetIndex = newPreset;
        fieldIndex = newField;
        rangeIndex = newRange;
        controlDirty = true;
    }

    return false;
}

//==============================================================================
void VexoEngine::updateControl() noexcept
{
    const FactoryPreset& p = FactoryPresets::getPreset (presetIndex);
    const bool hard = soft == 0.0f;
    const float a = amountSmoothed;
    const float a2 = a * a;
    const auto fs = (float) sampleRate;

    // The sweep rises exponentially from the start to the end frequency.
    const float cutoff = p.sweepStartHz * std::pow (p.sweepEndHz / p.sweepStartHz, a);
    const float q = 0.707f + (hard ? p.resonanceHard : p.resonanceSoft) * a2;

    // Capped here and again by limitFrequency() below, because the tilt by band content can raise
    // the centre by up to 15 %.
    float centre = std::min (2.0f * cutoff + 200.0f, 0.45f * fs);
    float noise = p.noiseLevel * a2 * (hard ? 1.0f : 0.55f);
    float drive = (hard ? p.driveHard : p.driveSoft) * a2;

    // Brighter material raises and strengthens the noise; bass-heavy material drives harder.
    const float bandSum = bandEnvelopeLow + bandEnvelopeMid + bandEnvelopeHigh;
    // Skipped in near silence, where the shares would divide by almost 0. A share runs from 0 to
    // 1, so noise and centre scale by 0.85 to 1.15 and the drive by 0.9 to 1.1.
    if (bandSum > 0.000001f)
    {
        centre *= 0.85f + 0.3f * bandEnvelopeHigh / bandSum;
        noise *= 0.85f + 0.3f * bandEnvelopeHigh / bandSum;
        drive *= 0.9f + 0.2f * bandEnvelopeLow / bandSum;
    }

    // Smoothstep crossfade position, complete at amount 0.2.
    const float r = std::clamp (a / 0.2f, 0.0f, 1.0f);
    // At amount 0.1, r is 0.5 and s is 0.5, so the dry and wet gains below are both about 0.707.
    // The cosine and sine keep the sum of their squares at 1 throughout the crossfade.
    const float s = r * r * (3.0f - 2.0f * r);

    const float spaceScale = hard ? 1.0f : 0.7f;
    controls.noiseGain = noise;
    controls.drive = drive;
    controls.echoSend = activity * s * p.spaceSend * spaceScale;
    controls.echoFeedback = activity * a * p.spaceFeedback * spaceScale;
    // Decibels to gain, capped at 8 dB, a factor of about 2.51.
    controls.sideGain = std::pow (10.0f, std::min (8.0f, (hard ? p.widthDbHard : p.widthDbSoft) * a) / 20.0f);
    controls.toneDepth = (hard ? p.toneLevelHard : p.toneLevelSoft) * a2;
    // Five octaves over the full amount: 110 Hz at 0, about 622 Hz at 0.5 and 3520 Hz at 1.
    controls.toneFrequency = 110.0f * std::exp2 (5.0f * a);
    controls.dryGain = std::cos (s * pi * 0.5f);
    controls.wetGain = std::sin (s * pi * 0.5f);
    controls.trim = p.outputTrim * (1.0f - 0.15f * a);
    controls.dcCoefficient = coeffs.dc;

    // Keeps filter frequencies off half the sample rate, where makeFilter() breaks down. The floor
    // of 20 stays above the 10 Hz minimum used in the next line.
    const float limit = std::max (0.45f * fs, 20.0f);
    const auto limitFrequency = [limit] (float f) { return f < 10.0f ? 10.0f : std::min (f, limit); };
    const float splitK = 1.0f / 0.707f;

    controls.sweep = makeFilter (limitFrequency (cutoff), 1.0f / std::max (q, 0.1f), fs);
    controls.noise = makeFilter (limitFrequency (centre), 1.0f / std::max (p.noiseQ, 0.1f), fs);
    controls.lowSplit = makeFilter (std::min (limit, 250.0f), splitK, fs);
    controls.highSplit = makeFilter (std::min (limit, 4000.0f), splitK, fs);

    controls.driveScale = 1.0f + 8.0f * drive;
    // Worked out once per control update, so saturate() needs only one tanh() per channel and
    // sample.
    controls.driveNormaliser = std::tanh (controls.driveScale);
    controls.tonePhaseStep = twoPi * controls.toneFrequency / fs;
}

void VexoEngine::process (float* left, float* right, int numSamples) noexcept
{
    if (left == nullptr || numSamples < 1 || isSettled())
        return;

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

        for (int i = start; i < start + length; ++i)
            processSample (left, right, i);

        // With an interval of 32, a 48-sample block updates at samples 0 and 32 and leaves 16 on
        // the countdown. The next block's first 32 samples then run on the old controls, and the
        // update comes at its sample 32. Updates can thus lie more than one interval apart, but
        // never fall inside a sub-block.
        controlCountdown -= length;
    }
}

void VexoEngine::limitOutput (float* const* channels, int numChannelsToLimit, int numSamples) noexcept
{
    // Goes by the target, not the smoothed amount, so limiting ends as soon as the amount is
    // turned down, while process() runs on until isSettled().
    if (amountTarget > activeThreshold)
        limiter.process (channels, numChannelsToLimit, numSamples);
}

//==============================================================================
void VexoEngine::processSample (float* left, float* right, int index) noexcept
{
    advanceSmoothers();

    // The sanitised input is the dry signal.
    const float dryL = finiteOrZero (left[index]);
    // Mono input is doubled, so the side signal is 0 and the whole chain can work on pairs.
    const float dryR = right != nullptr ? finiteOrZero (right[index]) : dryL;
    const float peak = std::max (std::abs (dryL), std::abs (dryR));

    const float gate = followLevel (peak);

    Pair target, remainder, low, mid, high;
    splitField ({ dryL, dryR }, target, remainder);
    splitBands (target, low, mid, high);

    const float duck = followTransients (peak);

    Pair y = selectRange (target, low, mid, high);
    y = sweep (y);
    y = addNoise (y, gate, duck);
    y = saturate (y);
    y = addTone (y, gate, duck);
    y = addEchoes (y, duck);
    y = widen (y);
    y = blockDc (y);

    const float wet = controls.wetGain * controls.trim;
    // The remainder skips the effects but shares the wet gain, so the part of the field left
    // untreated keeps its level against the treated part. From amount 0.2 up the dry gain is
    // practically 0.
    left[index] = controls.dryGain * dryL + wet * (y.a + remainder.a);
    if (right != nullptr)
        right[index] = controls.dryGain * dryR + wet * (y.b + remainder.b);
}

void VexoEngine::advanceSmoothers() noexcept
{
    amountSmoothed = follow (amountSmoothed, amountTarget, coeffs.amountUp, coeffs.amountDown);
    activity = follow (activity, amountTarget > activeThreshold ? 1.0f : 0.0f, coeffs.activityUp, coeffs.activityDown);
}

float VexoEngine::followLevel (float peak) noexcept
{
    levelEnvelope = follow (levelEnvelope, peak, coeffs.levelUp, coeffs.levelDown);
    // Fully open from about -34 dBFS, closing linearly below, so silence stays silent.
    return std::clamp (50.0f * levelEnvelope, 0.0f, 1.0f);
}

void VexoEngine::splitField (Pair in, Pair& target, Pair& remainder) const noexcept
{
    // Target and remainder add up to the input. For (0.8, 0.2), m is 0.5 and s is 0.3: case 1
    // treats (0.5, 0.5) and leaves (0.3, -0.3) aside, case 2 the reverse.
    const float m = (in.a + in.b) * 0.5f;
    const float s = (in.a - in.b) * 0.5f;

    switch (fieldIndex)
    {
        case 1:  target = { m, m };  remainder = { s, -s }; break;
        case 2:  target = { s, -s }; remainder = { m, m };  break;
        default: target = in;        remainder = { 0.0f, 0.0f }; break;
    }
}

void VexoEngine::splitBands (Pair target, Pair& low, Pair& mid, Pair& high) noexcept
{
    // Two parallel high-passes on the same input, so the three bands add up to it.
    const float lowCutA = svfStep (controls.lowSplit, lowSplitA, target.a).highPass;
    const float lowCutB = svfStep (controls.lowSplit, lowSplitB, target.b).highPass;
    const float highCutA = svfStep (controls.highSplit, highSplitA, target.a).highPass;
    const float highCutB = svfStep (controls.highSplit, highSplitB, target.b).highPass;

    // The filters run for every range, so their states are current when the range changes.
    low = { target.a - lowCutA, target.b - lowCutB };
    mid = { lowCutA - highCutA, lowCutB - highCutB };
    high = { highCutA, highCutB };

    // The envelopes run whatever the range: they colour the noise and the drive.
    const auto bandPeak = [] (Pair p) { return std::max (std::abs (p.a), std::abs (p.b)); };
    bandEnvelopeLow = follow (bandEnvelopeLow, bandPeak (low), coeffs.bandUp, coeffs.bandDown);
    bandEnvelopeMid = follow (bandEnvelopeMid, bandPeak (mid), coeffs.bandUp, coeffs.bandDown);
    bandEnvelopeHigh = follow (bandEnvelopeHigh, bandPeak (high), coeffs.bandUp, coeffs.bandDown);
}

float VexoEngine::followTransients (float peak) noexcept
{
    // Measured before the follower moves. A rise above 0.05 sets the duck to its deepest, 0.45
    // when hard or 0.65 when soft, from where it recovers towards 1 over about 120 ms.
    const float rise = peak - transientFollower;
    transientFollower += rise * (rise > 0.0f ? coeffs.transientUp : coeffs.transientDown);

    if (rise > 0.05f)
        transientValue = 1.0f;
    else
        transientValue *= 1.0f - coeffs.transientDown;

    // Duck the added layers and the echo send after every attack so the beat stays in front.
    return 1.0f - transientValue * (soft == 0.0f ? 0.55f : 0.35f);
}

VexoEngine::Pair VexoEngine::selectRange (Pair target, Pair low, Pair mid, Pair high) const noexcept
{
    // The bands not selected are dropped from the wet signal; the remainder does not contain them.
    switch (rangeIndex)
    {
        case 1:  return low;
        case 2:  return mid;
        case 3:  return high;
        default: return target;
    }
}

VexoEngine::Pair VexoEngine::sweep (Pair in) noexcept
{
    return { svfStep (controls.sweep, sweepA, in.a).highPass,
             svfStep (controls.sweep, sweepB, in.b).highPass };
}

VexoEngine::Pair VexoEngine::addNoise (Pair in, float gate, float duck) noexcept
{
    // Both generators advance on every sample, whatever the gain, so the sequence after a
    // reset never depends on the amount.
    noiseSeedA = nextParkMiller (noiseSeedA);
    noiseSeedB = nextParkMiller (noiseSeedB);

    // Band-pass times k: unit gain at the centre frequency.
    const float colouredA = svfStep (controls.noise, noiseA, parkMillerToBipolar (noiseSeedA)).bandPass * controls.noise.k;
    const float colouredB = svfStep (controls.noise, noiseB, parkMillerToBipolar (noiseSeedB)).bandPass * controls.noise.k;

    return { in.a + colouredA * controls.noiseGain * gate * duck,
             in.b + colouredB * controls.noiseGain * gate * duck };
}

VexoEngine::Pair VexoEngine::saturate (Pair in) const noexcept
{
    if (controls.drive <= 0.001f)
        return in;

    // tanh (d y) / tanh (d): full scale stays at full scale; tanh (d) comes from the control update.
    const float d = controls.driveScale;
    return { std::tanh (d * in.a) / controls.driveNormaliser,
             std::tanh (d * in.b) / controls.driveNormaliser };
}

VexoEngine::Pair VexoEngine::addTone (Pair in, float gate, float duck) noexcept
{
    if (controls.toneDepth <= 0.0001f)
        return in;

    tonePhase += controls.tonePhaseStep;
    // One subtraction is enough while the step is below a full turn; at 3520 Hz and 48000 Hz it is
    // about 0.46.
    if (tonePhase > twoPi)
        tonePhase -= twoPi;

    const float tone = std::sin (tonePhase) * controls.toneDepth * gate * duck;
    return { in.a + tone, in.b + tone };
}

VexoEngine::Pair VexoEngine::addEchoes (Pair in, float duck) noexcept
{
    echo.process (in.a, in.b, controls.echoSend, controls.echoFeedback, duck);
    return in;
}

VexoEngine::Pair VexoEngine::widen (Pair in) const noexcept
{
    const float m = (in.a + in.b) * 0.5f;
    // Equal channels have no side signal and pass unchanged. With a gain of 2, (0.8, 0.2) becomes
    // (1.1, -0.1), so widening can exceed full scale.
    const float s = (in.a - in.b) * 0.5f * controls.sideGain;
    return { m + s, m - s };
}

VexoEngine::Pair VexoEngine::blockDc (Pair in) noexcept
{
    // A constant input of 1 yields 1, c, c * c and so on towards 0. The recursion would carry a
    // non-finite value on for ever, so such a result clears both memories and outputs 0.
    const auto step = [c = controls.dcCoefficient] (float y, float& x1, float& y1)
    {
        float out = y - x1 + c * y1;
        x1 = y;
        y1 = out;
        if (! std::isfinite (out))
            x1 = y1 = out = 0.0f;
        return out;
    };

    return { step (in.a, dcInA, dcOutA), step (in.b, dcInB, dcOutB) };
}
