// Renders a fixed stereo input at 48 kHz through the engine for valgrind's callgrind
// (scripts/profile-engine.sh): one second to settle, then the measured seconds, 256 frames a
// block. Only processBlock is collected, so the profile holds the engine's calls and nothing
// else. Prints the frames measured and a checksum of the output, which must be the same
// whether the stages are inlined or not.
//
//   vexo_profile_engine tension|signature|idle [seconds]

#include "BenchInput.h"
#include "engine/VexoEngine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    constexpr double sampleRate = BenchInput::sampleRate;
    constexpr int blockSize = 256;
    constexpr int inputFrames = BenchInput::frames;

    struct Case
    {
        const char* name;
        int preset;
        float amount;
    };

    // Hard mode throughout; the field and the range are the preset's own suggestions.
    constexpr Case cases[] = {
        { "tension", 4, 1.0f },
        { "signature", 0, 1.0f },
        { "idle", 0, 0.0f },
    };

    using Input = BenchInput;

    /** The engine's calls for one block: the only function the profiler collects. */
    __attribute__ ((noinline)) void processBlock (VexoEngine& engine, const Case& c, float* const* channels)
    {
        const FactoryPreset& p = FactoryPresets::getPreset (c.preset);
        if (! engine.setParameters (c.amount, FactoryPresets::hardMode, c.preset, p.field, p.range))
        {
            engine.process (channels[0], channels[1], blockSize);
            engine.limitOutput (channels, 2, blockSize);
        }
    }

    /** Renders the blocks from the input's position on, returning the sum of every output sample. */
    double render (VexoEngine& engine, const Case& c, const Input& in, int& position, int blocks, bool measured)
    {
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        float* const channels[] = { left.data(), right.data() };
        double sum = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            if (position + blockSize > inputFrames)
                position = 0;
            std::memcpy (left.data(), in.left.data() + position, sizeof (float) * blockSize);
            std::memcpy (right.data(), in.right.data() + position, sizeof (float) * blockSize);
            position += blockSize;

            if (measured)
                processBlock (engine, c, channels);
            else if (! engine.setParameters (c.amount, FactoryPresets::hardMode, c.preset, FactoryPresets::getPreset (c.preset).field,
                                             FactoryPresets::getPreset (c.preset).range))
            {
                engine.process (channels[0], channels[1], blockSize);
                engine.limitOutput (channels, 2, blockSize);
            }

            for (int i = 0; i < blockSize; ++i)
                sum += (double) left[(size_t) i] + (double) right[(size_t) i];
        }
        return sum;
    }
}

int main (int argc, char** argv)
{
    const Case* chosen = nullptr;
    for (const auto& c : cases)
        if (argc > 1 && std::strcmp (argv[1], c.name) == 0)
            chosen = &c;

    const double seconds = argc > 2 ? std::atof (argv[2]) : 2.0;
    if (chosen == nullptr || ! (seconds > 0.0 && seconds <= 600.0))
    {
        std::fprintf (stderr, "usage: %s tension|signature|idle [seconds]\n", argv[0]);
        return 2;
    }

    const Input in;
    VexoEngine engine;
    engine.prepare (sampleRate, blockSize, 2);
    // Valgrind cannot decode every instruction of the chain's AVX2 copy, so the profile counts
    // the portable copy, saturation included: the same lane-wise operations, more instructions.
    engine.setSimdPath (SimdPath::portable);

    int position = 0;
    render (engine, *chosen, in, position, (int) sampleRate / blockSize, false);
    const int blocks = (int) std::lround (seconds * sampleRate / blockSize);
    const double checksum = render (engine, *chosen, in, position, blocks, true);

    std::printf ("frames %d\nchecksum %.17g\n", blocks * blockSize, checksum);
    return 0;
}
