#pragma once

#include "engine/VexoEngine.h"
#include "processor/BypassFade.h"
#include "processor/EngineParameters.h"

#include <array>
#include <atomic>

/** How every format frames a block around the engine, in one place: flush-to-zero for the
    block, a reset taken on request, the skip of a settled engine at amount 0 (bit-exact
    passthrough), the engine, a click-free fade when the effect is switched off or on, and the
    ceiling limiter over every sample that carries anything of the effect. The processor's
    processBlock (and with it the VST3, the Standalone and the renderer) and the LV2 plug-in's
    run call it. Plain C++: audio thread only, but for prepare and requestReset. */
class BlockCore
{
public:
    /** The bypass fade's length: a linear ramp between the effect and the dry input. */
    static const double bypassFadeSeconds;

    BlockCore();

    /** Sizes the engine for the rate and clears it; the effect starts fully on or fully off,
        without a fade. Never concurrently with process. */
    void prepare (double sampleRate, int numChannels, bool effectOn = true);

    /** Asks the next block to start from a cleared engine. Any thread. */
    void requestReset() noexcept { resetRequested.store (true); }
    bool isResetPending() const noexcept { return resetRequested.load(); }

    /** Clears the engine at once and drops a waiting request. Audio thread. */
    void resetNow() noexcept;

    /** One block in place. The engine runs on channels 0 and 1 (1 alone for a mono engine or
        buffer); the limiter acts on all of them. With the effect off the block fades to the dry
        input and then passes it untouched. */
    void process (float* const* channels, int numChannels, int numSamples, const EngineParameters& values,
                  bool effectOn) noexcept;

    const VexoEngine& getEngine() const noexcept { return engine; }

private:
    /** The engine over samples [first, first + n); false when it is settled and leaves them as
        they are. */
    bool runEngine (float* const* channels, int numChannels, int first, int n, const EngineParameters& values) noexcept;
    void runFading (float* const* channels, int numChannels, int numSamples, const EngineParameters& values) noexcept;

    VexoEngine engine;
    BypassFade bypass;
    std::atomic<bool> resetRequested { false };
    /** The engine ran nothing while fully bypassed: it starts clean when switched on again. */
    bool engineIdle = false;

    /** The dry input while the bypass fades, in runs of this many samples. */
    static constexpr int fadeChunk = 256;
    std::array<std::array<float, fadeChunk>, 2> dry {};
};
