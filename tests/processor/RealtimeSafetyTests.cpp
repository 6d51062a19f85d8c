// The audio thread allocates nothing and takes no lock, in every layout and setting, at every
// block size, while other threads request resets and restore state between blocks.

#include "processor/PluginProcessor.h"
#include "tests/support/RealtimeProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    Layout makeLayout (int ins, int outs)
    {
        // canonicalChannelSet gives mono for 1 and stereo for 2, so makeLayout (1, 2) asks for a
        // mono input bus and a stereo output bus.
        Layout l;
        l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        return l;
    }

    /** Runs jobs on its own thread, one at a time, while the caller waits outside any armed scope. */
    class Helper
    {
    public:
        Helper() : thread ([this] { run(); }) {}

        ~Helper()
        {
            // A job sets the flag, so quit is written and read on the helper thread alone and
            // needs no atomic. post() returns once that job has run, run() then leaves its loop,
            // and join() can finish.
            post ([this] { quit = true; });
            thread.join();
        }

        void post (std::function<void()> job)
        {
            pending = std::move (job);
            // The release store publishes pending to the helper thread, and the caller sees ready
            // fall only after the job has returned, so the job's effects are visible to it. There
            // is one slot, so two threads must not post at the same time.
            ready.store (true, std::memory_order_release);
            while (ready.load (std::memory_order_acquire))
                std::this_thread::yield();
        }

    private:
        void run()
        {
            while (! quit)
            {
                if (ready.load (std::memory_order_acquire))
                {
                    pending();
                    ready.store (false, std::memory_order_release);
                }
                else
                {
                    std::this_thread::yield();
                }
            }
        }

        std::function<void()> pending;
        std::atomic<bool> ready { false };
        bool quit = false;
        // Declared last because members are initialised in declaration order: run() starts at once
        // and reads quit, ready and pending, which must already exist.
        std::thread thread;
    };
}

TEST (RealtimeSafety, NoAllocationOrLockOnTheAudioThreadInAnySetting)
{
    if (! RealtimeProbe::isAvailable())
        GTEST_SKIP() << "the sanitizer runtime owns the allocator and the locks";

    // The processor is prepared for 512 samples, so 4096 is a block eight times larger than
    // announced.
    const int blockSizes[] = { 1, 31, 32, 33, 512, 4096 };
    const float amounts[] = { 0.0f, 0.1f, 0.5f, 1.0f };
    Helper helper;
    juce::MidiBuffer midi;

    for (auto [ins, outs] : { std::pair { 1, 1 }, std::pair { 2, 2 }, std::pair { 1, 2 } })
    {
        VexoAudioProcessor p;
        ASSERT_TRUE (p.setBusesLayout (makeLayout (ins, outs)));
        p.prepareToPlay (48000.0, 512);
        auto& state = p.getValueTreeState();

        juce::MemoryBlock blob;
        p.getStateInformation (blob);

        // Buffers made before the armed scopes; the host owns them.
        std::vector<juce::AudioBuffer<float>> buffers;
        for (int n : blockSizes)
        {
            juce::AudioBuffer<float> b (outs, n);
            // The click every 64 samples drives the signal past full scale: channel 0, sample 128
            // is 0.5 * sin (1.28) + 0.8, about 1.28.
            for (int ch = 0; ch < outs; ++ch)
                for (int i = 0; i < n; ++i)
                    b.setSample (ch, i, 0.5f * std::sin (0.01f * (float) (i + 97 * ch)) + (i % 64 == 0 ? 0.8f : 0.0f));
            buffers.push_back (std::move (b));
        }

        RealtimeProbe::Counts total;
        int combination = 0;

        for (int preset = 0; preset < 8; ++preset)
            for (int mode = 0; mode < 2; ++mode)
                for (int field = 0; field < 3; ++field)
                    for (int range = 0; range < 4; ++range, ++combination)
                    {
                        state.getRawParameterValue ("preset")->store ((float) preset);
                        state.getRawParameterValue ("mode")->store ((float) mode);
                        state.getRawParameterValue ("field")->store ((float) field);
                        state.getRawParameterValue ("range")->store ((float) range);

                        for (float amount : amounts)
                        {
                            for (size_t b = 0; b < buffers.size(); ++b)
                            {
                                // Steps and ramps: the amount moves between blocks.
                                const float target = (b % 2 == 0) ? amount : amount * (float) b / (float) buffers.size();
                                // For amount 0.5 the six blocks get 0.5, 0.083, 0.5, 0.25, 0.5 and
                                // 0.417.
                                state.getRawParameterValue ("amount")->store (target);

                                // One scope per block keeps the parameter stores and the posts out
                                // of the count; building a std::function may itself allocate.
                                RealtimeProbe::Scope scope;
                                p.processBlock (buffers[b], midi);
                                const auto c = scope.counts();
                                total.allocations += c.allocations;
                                total.deallocations += c.deallocations;
                                total.locks += c.locks;
                            }

                            // Between blocks, other threads ask for a reset or restore state.
                            if (combination % 7 == 0)
                                helper.post ([&p] { p.reset(); });
                            // The periods 7, 11 and 13 share no factor, so requests come alone and
                            // together: combination 0 posts all three, 77 a reset and a release.
                            // post() waits for its job, so none of them overlaps a block.
                            if (combination % 11 == 0)
                                helper.post ([&p] { p.releaseResources(); });
                            if (combination % 13 == 0)
                                helper.post ([&p, &blob] { p.setStateInformation (blob.getData(), (int) blob.getSize()); });
                        }
                    }

        EXPECT_EQ (total.allocations, 0) << ins << " in, " << outs << " out";
        EXPECT_EQ (total.deallocations, 0) << ins << " in, " << outs << " out";
        EXPECT_EQ (total.locks, 0) << ins << " in, " << outs << " out";
    }
}

TEST (RealtimeSafety, TheProbeSeesAllocationsAndLocks)
{
    if (! RealtimeProbe::isAvailable())
        GTEST_SKIP();

    std::mutex m;
    RealtimeProbe::Scope scope;
    // The vector object and its sixteen floats make two allocations, and the delete returns both
    // before the counts are read. Without this check, a probe that counts nothing would let the
    // test above pass.
    auto* leak = new std::vector<float> (16);
    {
        std::lock_guard<std::mutex> lock (m);
    }
    delete leak;
    const auto c = scope.counts();
    EXPECT_GE (c.allocations, 2);
    EXPECT_GE (c.deallocations, 2);
    EXPECT_EQ (c.locks, 1);
}
