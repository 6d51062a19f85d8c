#pragma once

// The build-up chain, top to bottom. The processor hands each block to setParameters and
// process, then to limitOutput; process walks the block in 32-sample sub-blocks:
//
//   every 32 samples   updateControl: smoothed amount + preset -> ControlValues (cutoff, Q,
//                      noise, drive, echo send/feedback, side gain, tone, crossfade, trim)
//
//   every sample, channels A and B side by side in Lanes:
//    1 advanceSmoothers    amount 10 ms up / 30 ms down, activity 30 ms / 1.2 s
//    2 readInput           sanitise the input: this is the dry signal
//    3 followEnvelopes     level follower and noise gate          (shares 5's vector step)
//    4 splitField          Full / Mid / Side target, the rest is the remainder
//    5 band split          low / mid / high of the target, band envelopes   (BandSplit, Svf)
//    6 followTransients    transient follower and duck gain
//    7 selectRange         the band of the target that is processed
//    8 sweep               resonant high-pass sweep               (Svf)
//    9 addNoise            band-limited noise following the sweep (Svf, ParkMiller)
//   10 saturate            tanh saturation                        (Saturation, FastTanh)
//   11 addTone             the rising sine of the presets that have one: its phase
//                          advances beside step 9, its sine in a pass of its own
//   12 addEchoes           two cross-fed echoes, 83 and 97 ms     (EchoNetwork)
//   13 widen               side boost
//   14 blockDc             DC blocker
//   15 mixOutput           equal-power mix against the dry signal, plus the remainder
//
//   after the block    limitOutput: the -0.3 dBFS ceiling limiter  (OutputLimiter)
//
// processSubBlock runs the chain in passes over the sub-block: the input and the field split
// (2, 4) four frames at a time; steps 1-9 with the tone's phase, where the band split of one
// frame and the sweep of the frame before take one filter step in one register; 10 along the
// whole sub-block; the tone's sine, gated and ducked; 11-14 with the echo lines read before
// and written after; the mix of 15 channel by channel. No state flows backwards, so each sample
// gets exactly the arithmetic of one plain per-sample chain. The two passes that carry state run
// first without the finite checks on their sample-to-sample paths and again with them on the
// rare sub-block whose states end non-finite. The whole of it is compiled twice, portable and
// for AVX2.

#include "BandSplit.h"
#include "EchoNetwork.h"
#include "ExactlyEqual.h"
#include "FactoryPresets.h"
#include "OutputLimiter.h"
#include "Saturation.h"
#include "SimdDispatch.h"
#include "Svf.h"

#include <cstdint>

/** Every stage setting the control update derives from the smoothed amount and the preset. */
struct ControlValues
{
    float noiseGain = 0.0f;
    float drive = 0.0f;
    float echoSend = 0.0f;
    float echoFeedback = 0.0f;
    float sideGain = 1.0f;
    float toneDepth = 0.0f;
    float toneFrequency = 110.0f;
    float dryGain = 1.0f;
    float wetGain = 0.0f;
    float trim = 1.0f;
    float dcCoefficient = 0.0f;
    float duckDepth = 0.55f; // how far an attack ducks: 0.55 in Hard mode, 0.35 in Soft

    SvfCoefficients sweep, noise, lowSplit, highSplit;

    // The same filters paired for the per-sample path: the sweep and the noise filter are
    // independent, and so are the two splits, so each pair takes one packed step.
    SvfCoefficients sweepAndNoise, splits;

    // Derived once per update so the per-sample path needs no extra library calls.
    Saturation saturation;      // holds tanh (1 + 8 drive)
    float tonePhaseStep = 0.0f; // 2 pi f / fs
};

/** The build-up engine: plain C++, no JUCE. Runs on the audio thread only (prepare aside),
    allocates nothing after prepare and takes no lock. */
class VexoEngine
{
public:
    static constexpr int controlInterval = 32;
    static constexpr float activeThreshold = 0.0005f;
    static constexpr float settledThreshold = 0.000001f;
    /** Once the amount target is back at zero, a crossfade whose wet gain has fallen to this
        (-120 dB) ends: from there the output is the sanitised input exactly. */
    static constexpr float silentWetGain = 1.0e-6f;
    /** Where the two noise generators start after every reset. */
    static constexpr uint32_t noiseResetSeedA = 12345u;
    static constexpr uint32_t noiseResetSeedB = 987654321u;

    VexoEngine();

    /** Sizes the echo lines for the sample rate (the only allocation) and resets. Blocks of any
        length are taken afterwards: the engine works through them in its own sub-blocks. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Clears the running state, keeping the current amount target. */
    void reset() noexcept;

    /** Takes this block's parameter values. Returns true when the engine is settled and
        the block must pass through untouched. */
    bool setParameters (float amount, int newMode, int newPreset, int newField, int newRange) noexcept
    {
        // Settled and staying at zero: store nothing, so the block passes through bit for bit.
        if (amount <= activeThreshold && isSettled())
            return true;

        storeParameters (amount, newMode, newPreset, newField, newRange);
        return false;
    }

    /** Processes the channels in place; right may be null for a mono engine. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        effectBegin = effectEnd = 0;
        if (left != nullptr && numSamples > 0 && ! isSettled())
            processActive (left, right, numSamples);
    }

    /** The ceiling limiter over all channels, on every sample of the last processed block that
        carries anything of the effect: the whole block while the amount target is above 0.0005;
        once it has fallen, the sub-blocks whose crossfade still lets the processed path through,
        so the drop never leaves over the ceiling while the dry signal, once the effect has
        faded out, passes as it came in. */
    void limitOutput (float* const* channels, int numChannelsToLimit, int numSamples) noexcept
    {
        limitOutput (channels, numChannelsToLimit, 0, numSamples);
    }

    /** The same for a block processed from sample `first` of the channels, limited over no more
        than its first numSamples samples. */
    void limitOutput (float* const* channels, int numChannelsToLimit, int first, int numSamples) noexcept
    {
        if (amountTarget > activeThreshold)
        {
            limiter.process (channels, numChannelsToLimit, first, numSamples);
            return;
        }

        const int end = effectEnd < numSamples ? effectEnd : numSamples;
        if (end > effectBegin)
            limiter.process (channels, numChannelsToLimit, first + effectBegin, end - effectBegin);
    }

    /** Smoothing coefficient 1 - exp(-1 / (t fs)), in double precision, stored as float. */
    static float smoothingCoefficient (double seconds, double sampleRate) noexcept;

    //==============================================================================
    // Read-only views for tests, benchmarks and the renderer's display.
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }
    float getAmountTarget() const noexcept { return amountTarget; }
    float getAmountSmoothed() const noexcept { return amountSmoothed; }
    float getActivity() const noexcept { return activity; }
    bool isSettled() const noexcept
    {
        return amountTarget <= activeThreshold && amountSmoothed <= settledThreshold && activity <= settledThreshold;
    }
    const ControlValues& getControlValues() const noexcept { return controls; }
    /** The samples of the last processed block that carry anything of the effect: from the
        first sub-block whose crossfade lets the processed path through to the end of the last. */
    int getEffectBegin() const noexcept { return effectBegin; }
    int getEffectEnd() const noexcept { return effectEnd; }
    const EchoNetwork& getEchoNetwork() const noexcept { return echo; }
    float getLimiterGain() const noexcept { return limiter.getGain(); }
    float getLevelEnvelope() const noexcept { return envelopes[3]; }
    float getTransientValue() const noexcept { return transientValue; }
    /** The duck gain of the last processed sample: 1 at rest, down to 0.45 (Hard) or 0.65 (Soft). */
    float getDuckGain() const noexcept { return duckGain; }
    float getTonePhase() const noexcept { return tonePhase; }
    uint32_t getNoiseSeedA() const noexcept { return noiseSeedA; }
    uint32_t getNoiseSeedB() const noexcept { return noiseSeedB; }
    float getBandEnvelopeLow() const noexcept { return envelopes[0]; }
    float getBandEnvelopeMid() const noexcept { return envelopes[1]; }
    float getBandEnvelopeHigh() const noexcept { return envelopes[2]; }
    int getControlCountdown() const noexcept { return controlCountdown; }

    /** For tests: run every first pass with the finite checks on, the reference the faster
        unchecked pass must match bit for bit. */
    void setAlwaysChecked (bool shouldCheck) noexcept { alwaysChecked = shouldCheck; }
    /** For tests: run the chain on the given path (portable or AVX2) where this machine has it.
        Both give the same samples; a new engine takes the fastest. */
    void setSimdPath (SimdPath path) noexcept { simdPath = SimdDispatch::isAvailable (path) ? path : SimdPath::portable; }
    SimdPath getSimdPath() const noexcept { return simdPath; }

    /** How many first passes had to be taken back and run again with the checks. */
    int64_t getRetakenPasses() const noexcept { return retakenPasses; }
    /** The same for the last pass (echoes, widening, DC blocker). */
    int64_t getRetakenLastPasses() const noexcept { return retakenLastPasses; }

    /** Calls f with the value of every float the running state holds (filters, followers,
        echo lines...), so a test can check that none of them is denormal. */
    template <typename Visitor>
    void visitState (Visitor&& f) const;

private:
    struct Coefficients
    {
        float amountUp = 0.0f, amountDown = 0.0f;
        float activityUp = 0.0f, activityDown = 0.0f;
        float levelUp = 0.0f, levelDown = 0.0f;
        float bandUp = 0.0f, bandDown = 0.0f;
        Lanes envelopeUp {}, envelopeDown {}; // the band coefficients in lanes 0-2, the level's in 3
        float transientUp = 0.0f, transientDown = 0.0f;
        float limiterRelease = 0.0f;
        float dc = 0.0f;
    };

    void storeParameters (float amount, int newMode, int newPreset, int newField, int newRange) noexcept;
    void processActive (float* left, float* right, int numSamples) noexcept;
    void updateControl() noexcept;
    void updateAmountCache (const FactoryPreset&, bool hard) noexcept;
    void updateMaterialFollowers (const FactoryPreset&, bool hard) noexcept;
    void publishControls (const FactoryPreset&, bool hard) noexcept;
    void processSubBlock (float* left, float* right, int start, int end) noexcept;
    void processSubBlockAvx2 (float* left, float* right, int start, int end) noexcept;
    template <SimdPath path>
    void runSubBlock (float* left, float* right, int start, int end) noexcept;

    /** A sub-block between its passes. Stereo signals are kept with channels A and B
        interleaved, so the stateless passes can run along them without regard to channels. */
    struct SubBlock
    {
        float dry[2 * controlInterval], target[2 * controlInterval], remainder[2 * controlInterval];
        float peak[controlInterval];      // the larger magnitude of the two sanitised inputs
        float y[2 * controlInterval];     // the processed signal, from the sweep to the DC blocker
        float white[2 * controlInterval]; // the noise generators' values, interleaved the same way
        float tone[controlInterval];      // the tone's phase, then the layer it adds
        float gate[controlInterval], duck[controlInterval];
    };

    /** Everything the first pass moves on, held in locals while it runs, so an unchecked pass
        can be taken back. */
    struct BeginState
    {
        float amountSmoothed, activity, transientFollower, transientValue, duckGain, tonePhase;
        Lanes envelopes;
        SvfState splitState, sweepAndNoiseState;
    };
    BeginState saveBeginState() const noexcept;
    void restoreBeginState (const BeginState& saved) noexcept;
    static bool checkedStateIsFinite (const BeginState& state) noexcept;
    /** Whether the current crossfade lets anything of the processed path through. */
    bool carriesEffect() const noexcept { return ! exactlyEqual (controls.wetGain, 0.0f) || ! exactlyEqual (controls.dryGain, 1.0f); }

    void readInput (const float* left, const float* right, SubBlock& sub, int length) const noexcept;
    template <bool checkFinite>
    void beginPass (SubBlock& sub, int length, bool smoothersAtRest, bool toneOn, BeginState& state) const noexcept;
    template <bool checkFinite>
    Lanes beginSample (SubBlock& sub, int i, Lanes cuts, bool smoothersAtRest, bool toneOn, BeginState& state) const noexcept;
    /** The last pass's own: a run's taps and what the lines take, and the output of the DC blocker. */
    struct Echoed
    {
        float taps[2 * controlInterval], lineInput[2 * controlInterval];
        float wet[2 * controlInterval];
    };
    /** The echoes' damping and the DC blocker's states, held in locals while the last pass runs. */
    struct EndState
    {
        Lanes damp, dcIn, dcOut;
    };
    template <bool echoRun>
    void endPass (const SubBlock& sub, Echoed& out, int length, bool toneOn) noexcept;
    template <bool echoRun, bool checkFinite>
    void endLoop (const SubBlock& sub, Echoed& out, int length, bool toneOn, EndState& state) noexcept;
    void mixOutput (float* left, float* right, const SubBlock& sub, const Echoed& echoed, int length) const noexcept;

    // Per-sample stages, in chain order. Lanes hold channels A and B; the states the first
    // pass moves come in by reference.
    void advanceSmoothers (float& amount, float& activityNow) const noexcept;
    void splitField (Lanes in, Lanes& target, Lanes& remainder) const noexcept;
    template <bool checkFinite>
    float followEnvelopes (float peak, const PackedBands& bands, Lanes& envelope) const noexcept;
    float followTransients (float peak, float& follower, float& value) const noexcept;
    Lanes selectRange (Lanes target, const PackedBands& bands) const noexcept;
    Lanes addNoise (const SvfOutput& sweepAndNoise, float gate, float duck) const noexcept;
    void saturate (float* samples, int count, SimdPath path) const noexcept;
    float advanceTonePhase (float& phase) const noexcept;
    void toneLayer (SubBlock& sub, int count, SimdPath path) const noexcept;
    Lanes addTone (Lanes in, float layer) const noexcept;
    Lanes addEchoes (Lanes in, float duck) noexcept;
    Lanes widen (Lanes in) const noexcept;
    template <bool checkFinite>
    Lanes blockDc (Lanes in, Lanes& previousIn, Lanes& previousOut) const noexcept;

    static float follow (float state, float input, float up, float down) noexcept
    {
        return state + (input - state) * (input > state ? up : down);
    }

    //==============================================================================
    double sampleRate = 44100.0;
    int numChannels = 2;

    float amountTarget = 0.0f;
    float activityTarget = 0.0f; // 1 while the amount target is above 0.0005, else 0
    float amountSmoothed = 0.0f;
    float activity = 0.0f;
    int mode = FactoryPresets::hardMode; // the Hard/Soft mode: 0 Hard, 1 Soft
    int presetIndex = 0;
    int fieldIndex = 0;
    int rangeIndex = 0;
    bool controlDirty = true;
    int32_t controlCountdown = 0;

    Coefficients coeffs;
    ControlValues controls;

    /** What the last control update derived from the smoothed amount alone, so an unchanged
        amount (the common case once it has settled) costs no power, sine or tangent. */
    struct AmountCache
    {
        bool valid = false;
        float amount = 0.0f;
        int mode = FactoryPresets::hardMode;
        int preset = 0;
        float cutoff = 0.0f, crossfade = 0.0f, noiseCentre = 0.0f;
        SvfCoefficients sweep, noise, lowSplit, highSplit;
        float sideGain = 1.0f, toneFrequency = 110.0f, tonePhaseStep = 0.0f, dryGain = 1.0f, wetGain = 0.0f;
        Saturation saturation;
    };
    AmountCache cache;

    Lanes envelopes {}; // the low, mid and high band envelopes, then the level envelope
    float transientFollower = 0.0f;
    float transientValue = 0.0f;
    float duckGain = 1.0f;

    SvfState sweepAndNoiseState; // the sweep in lanes 0-1, the noise filter in lanes 2-3
    SvfState splitState;         // the low split in lanes 0-1, the high split in lanes 2-3
    Lanes dcIn {}, dcOut {};     // the DC blocker's previous input and output

    float tonePhase = 0.0f;
    uint32_t noiseSeedA = noiseResetSeedA;
    uint32_t noiseSeedB = noiseResetSeedB;

    EchoNetwork echo;
    OutputLimiter limiter;
    int effectBegin = 0, effectEnd = 0; // of the last processed block

    SimdPath simdPath = SimdPath::portable;
    bool alwaysChecked = false;
    int64_t retakenPasses = 0;
    int64_t retakenLastPasses = 0;
};

template <typename Visitor>
void VexoEngine::visitState (Visitor&& f) const
{
    for (float v : { amountSmoothed, activity, envelopes[3], envelopes[0], envelopes[1], envelopes[2],
                     transientFollower, transientValue, dcIn[0], dcOut[0], dcIn[1], dcOut[1], tonePhase,
                     echo.getDampA(), echo.getDampB(), limiter.getGain() })
        f (v);

    for (const SvfState* s : { &sweepAndNoiseState, &splitState })
        for (int lane = 0; lane < 4; ++lane)
        {
            f (s->s1[lane]);
            f (s->s2[lane]);
        }
}
