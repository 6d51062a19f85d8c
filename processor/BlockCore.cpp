#include "BlockCore.h"

#include <algorithm>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{
    /** Flush-to-zero and denormals-are-zero for one block, restored on every exit: decaying
        filter and echo tails would otherwise fall into slow subnormal arithmetic. */
    class DenormalGuard
    {
    public:
#if defined(__SSE__) || defined(_M_X64)
        DenormalGuard() noexcept : saved (_mm_getcsr())
        {
            _mm_setcsr (saved | 0x8040u);
        }
        ~DenormalGuard() { _mm_setcsr (saved); }

    private:
        unsigned int saved;
#elif defined(__aarch64__)
        // The formatter's versions disagree on inline assembly: left as written.
        // clang-format off
        DenormalGuard() noexcept
        {
            asm volatile ("mrs %0, fpcr" : "=r"(saved));
            asm volatile ("msr fpcr, %0" : : "r"(saved | (1ull << 24))); // FZ
        }
        ~DenormalGuard() { asm volatile ("msr fpcr, %0" : : "r"(saved)); }
        // clang-format on

    private:
        unsigned long long saved = 0;
#else
        // Elsewhere the floating-point mode stays as the host set it.
        DenormalGuard() noexcept = default;
#endif

    public:
        DenormalGuard (const DenormalGuard&) = delete;
        DenormalGuard& operator= (const DenormalGuard&) = delete;
    };

    /** The mix of the effect and the dry input at fade gain g: exactly the one or the other at
        the ends of the ramp. */
    float fadeBetween (float dryValue, float wetValue, float g) noexcept
    {
        if (g >= 1.0f)
            return wetValue;
        if (g <= 0.0f)
            return dryValue;
        return dryValue + g * (wetValue - dryValue);
    }
}

const double BlockCore::bypassFadeSeconds = VEXO_BYPASS_FADE_MS / 1000.0;

BlockCore::BlockCore()
{
    bypass.prepare (44100.0, bypassFadeSeconds);
}

void BlockCore::prepare (double sampleRate, int numChannels, bool effectOn)
{
    resetRequested.store (false);
    const double rate = std::max (sampleRate, 1.0);
    // The engine takes blocks of any length; the maximum sizes nothing it needs.
    engine.prepare (rate, fadeChunk, numChannels);
    bypass.prepare (rate, bypassFadeSeconds, effectOn);
    engineIdle = ! effectOn;
}

void BlockCore::resetNow() noexcept
{
    resetRequested.store (false);
    engine.reset();
}

void BlockCore::process (float* const* channels, int numChannels, int numSamples, const EngineParameters& values,
                         bool effectOn) noexcept
{
    const DenormalGuard noDenormals;

    if (resetRequested.exchange (false))
        engine.reset();

    if (channels == nullptr || numChannels < 1)
        numChannels = 0;

    bypass.setEnabled (effectOn);
    if (bypass.isFullyOff())
    {
        // The input passes as it came; the engine holds still.
        engineIdle = true;
        return;
    }

    // Back from a bypass the effect starts from silence, not from where it stopped.
    if (engineIdle)
    {
        engine.reset();
        engineIdle = false;
    }

    if (! bypass.isFullyOn())
        runFading (channels, numChannels, numSamples, values);
    else if (runEngine (channels, numChannels, 0, numSamples, values))
        engine.limitOutput (channels, numChannels, numSamples);
}

bool BlockCore::runEngine (float* const* channels, int numChannels, int first, int n, const EngineParameters& values) noexcept
{
    // The values are taken even for a block with nothing in it, as a host may send one to
    // hand over a change.
    if (engine.setParameters (values.amount, values.mode, values.preset, values.field, values.range))
        return false;
    if (numChannels < 1 || n < 1)
        return false;

    float* left = channels[0] != nullptr ? channels[0] + first : nullptr;
    float* right = engine.getNumChannels() == 2 && numChannels >= 2 && channels[1] != nullptr ? channels[1] + first : nullptr;
    engine.process (left, right, n);
    return true;
}

void BlockCore::runFading (float* const* channels, int numChannels, int numSamples, const EngineParameters& values) noexcept
{
    const int faded = std::min (numChannels, 2);

    for (int first = 0; first < numSamples; first += fadeChunk)
    {
        // Where the fade ends inside the block, the rest of it is what a block without a fade
        // gives: the effect as one run, or the input as it came.
        if (bypass.isFullyOn())
        {
            if (runEngine (channels, numChannels, first, numSamples - first, values))
                engine.limitOutput (channels, numChannels, first, numSamples - first);
            return;
        }
        if (bypass.isFullyOff())
        {
            engineIdle = true;
            return;
        }

        const int n = std::min (fadeChunk, numSamples - first);

        for (int ch = 0; ch < faded; ++ch)
            if (channels[ch] != nullptr)
                std::copy_n (channels[ch] + first, n, dry[(size_t) ch].data());

        // A settled engine leaves the input as it is, which is what either end of the fade gives.
        if (! runEngine (channels, numChannels, first, n, values))
        {
            bypass.skip (n);
            continue;
        }

        // The mix with the dry input, then the limiter over the mix: a sample that carries
        // anything of the effect stays under the ceiling however the two add up. Where a fade
        // to the dry input ends, the limiter ends with it.
        int carrying = 0;
        for (int i = 0; i < n; ++i)
        {
            const float g = bypass.next();
            if (g > 0.0f)
                carrying = i + 1;
            for (int ch = 0; ch < faded; ++ch)
                if (channels[ch] != nullptr)
                    channels[ch][first + i] = fadeBetween (dry[(size_t) ch][(size_t) i], channels[ch][first + i], g);
        }

        engine.limitOutput (channels, numChannels, first, carrying);
    }
}
