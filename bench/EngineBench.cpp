// Cost of the engine per stereo frame, against a plain copy of the same buffer measured in
// the same run. Every case copies a fresh input into the work buffer first, as a host hands
// over new audio each block, so the ratios compare like with like.

#include "BenchInput.h"
#include "engine/VexoEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = BenchInput::sampleRate;
    constexpr int defaultBlock = 256;
    constexpr int inputFrames = BenchInput::frames;

    using Input = BenchInput;

    // The signal is generated on the first call and then shared read-only, so each case runs over
    // identical samples.
    const Input& input()
    {
        static const Input in;
        return in;
    }

    /** Walks through the input block by block and copies the next block into the work buffers. */
    struct Feed
    {
        // blockSize must not exceed inputFrames, because next() copies a whole block after at most
        // one return to the start.
        explicit Feed (int blockSize) : left ((size_t) blockSize), right ((size_t) blockSize), size (blockSize) {}

        void next() noexcept
        {
            // A block that would run past the end starts again at frame 0, so a leftover shorter
            // than a block is skipped. With 256 frames, 187 blocks reach frame 47872 and the last
            // 128 frames are not used.
            if (position + size > inputFrames)
                position = 0;
            std::copy_n (input().left.data() + position, size, left.data());
            std::copy_n (input().right.data() + position, size, right.data());
            position += size;
        }

        std::vector<float> left, right;
        int size;
        int position = 0;
    };

    // Call it after the timing loop, when the iteration count is final. The rate flag divides the
    // frames by the elapsed seconds and the invert flag turns that into seconds per frame, so
    // despite its name the counter holds seconds until ReportRuns scales it: 256000 frames in 1 ms
    // give 3.9e-9.
    void setFrameCounter (benchmark::State& state, int blockSize)
    {
        state.counters["ns/frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void copyOnly (benchmark::State& state)
    {
        const int blockSize = (int) state.range (0);
        Feed feed (blockSize);
        for (auto _ : state)
        {
            feed.next();
            // Marks both buffers as used and memory as touched, so that the compiler can't drop
            // copies whose result nobody reads.
            benchmark::DoNotOptimize (feed.left.data());
            benchmark::DoNotOptimize (feed.right.data());
            benchmark::ClobberMemory();
        }
        setFrameCounter (state, blockSize);
    }

    void runEngine (benchmark::State& state, float amount, int preset, bool mono, int blockSize)
    {
        const FactoryPreset& p = FactoryPresets::getPreset (preset);
        VexoEngine engine;
        engine.prepare (sampleRate, blockSize, mono ? 1 : 2);
        Feed feed (blockSize);

        // Let the amount and the followers settle before measuring.
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
        {
            feed.next();
            float* channels[] = { feed.left.data(), feed.right.data() };
            if (! engine.setParameters (amount, FactoryPresets::hardMode, preset, p.field, p.range))
            {
                engine.process (channels[0], mono ? nullptr : channels[1], blockSize);
                engine.limitOutput (channels, mono ? 1 : 2, blockSize);
            }
        }

        for (auto _ : state)
        {
            feed.next();
            float* channels[] = { feed.left.data(), feed.right.data() };
            if (! engine.setParameters (amount, FactoryPresets::hardMode, preset, p.field, p.range))
            {
                engine.process (channels[0], mono ? nullptr : channels[1], blockSize);
                engine.limitOutput (channels, mono ? 1 : 2, blockSize);
            }
            benchmark::DoNotOptimize (feed.left.data());
            benchmark::DoNotOptimize (feed.right.data());
            benchmark::ClobberMemory();
        }
        setFrameCounter (state, blockSize);
    }

    void copyBaseline (benchmark::State& state) { copyOnly (state); }
    void settledAmountZero (benchmark::State& state) { runEngine (state, 0.0f, 0, false, (int) state.range (0)); }
    void presetHardAmountOne (benchmark::State& state) { runEngine (state, 1.0f, (int) state.range (0), false, defaultBlock); }
    void monoAmountOne (benchmark::State& state) { runEngine (state, 1.0f, 0, true, defaultBlock); }
    void blockSizeAmountOne (benchmark::State& state) { runEngine (state, 1.0f, 0, false, (int) state.range (0)); }
}

namespace
{
    /** With --benchmark_repetitions, the fastest repetition: on a shared machine the other
        tenants only ever add time. */
    double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }
}

// The ratios of all cases rest on this one block size, those of the 32 and 4096 frame cases
// included. The statistic's name "min" is what ReportRuns looks for.
BENCHMARK (copyBaseline)->Arg (defaultBlock)->ComputeStatistics ("min", fastest);
BENCHMARK (settledAmountZero)->Arg (defaultBlock)->ComputeStatistics ("min", fastest);
// DenseRange includes its upper end, hence the last preset index and not the count.
BENCHMARK (presetHardAmountOne)->DenseRange (0, FactoryPresets::numPresets - 1)->ComputeStatistics ("min", fastest);
BENCHMARK (monoAmountOne)->ComputeStatistics ("min", fastest);
BENCHMARK (blockSizeAmountOne)->Arg (32)->Arg (256)->Arg (4096)->ComputeStatistics ("min", fastest);

namespace
{
    // A run that did not measure: Google Benchmark 1.8 (Debian 13) says skipped, 1.7 (Debian 12)
    // error_occurred; the first overload exists only where the member does.
    template <typename Run>
    auto didNotMeasure (const Run& run, int) -> decltype (static_cast<bool> (run.skipped))
    {
        return static_cast<bool> (run.skipped);
    }

    template <typename Run>
    bool didNotMeasure (const Run& run, long)
    {
        return run.error_occurred;
    }

    /** The usual console table, then every case as ns per stereo frame and as a ratio to the
        copy: the single run's figure, or the fastest repetition when repeated. */
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);
            for (const auto& run : runs)
            {
                const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
                const bool fastestRepetition = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
                const auto it = run.counters.find ("ns/frame");
                if (didNotMeasure (run, 0) || ! (single || fastestRepetition) || it == run.counters.end())
                    continue;
                results.push_back ({ run.run_name.str(), it->second.value * 1e9 });
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            // Stays 0 if the baseline was filtered out or failed, and the ratio column then prints
            // 0.00 instead of dividing by zero.
            double copy = 0.0;
            for (const auto& r : results)
                if (r.first.rfind ("copyBaseline", 0) == 0)
                    copy = r.second;

            std::printf ("\n%-36s %14s %12s\n", "case (48 kHz)", "ns/frame", "x copy");
            for (const auto& r : results)
            {
                std::string name = r.first;
                // The prefix is 20 characters long, so "presetHardAmountOne/4" leaves "4" and the
                // name of preset 4 is appended. stoi stops at the first character that is not a
                // digit.
                if (name.rfind ("presetHardAmountOne/", 0) == 0)
                    name += std::string (" ") + FactoryPresets::getPreset (std::stoi (name.substr (20))).name;
                std::printf ("%-36s %14.3f %12.2f\n", name.c_str(), r.second, copy > 0.0 ? r.second / copy : 0.0);
            }
        }

    private:
        std::vector<std::pair<std::string, double>> results;
    };
}

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    // Initialize has already removed the flags it knows, so whatever remains is a mistyped option
    // and ends the run.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
