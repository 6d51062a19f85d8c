// The shared network pool: two threads, queued jobs that skip work for a closed editor, and the
// capped, time-limited stream read.

#include "HubTestSupport.h"
#include "support/PollUntil.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace
{
    /** Delivers ten bytes per read and never ends; each read takes readMs on the reader's clock. */
    class SlowEndlessStream : public juce::InputStream
    {
    public:
        SlowEndlessStream (TestClock& clockToMove, double msPerRead) : clock (clockToMove), readMs (msPerRead) {}

        // -1 reports an unknown length, so a reader cannot size its work or find the end from it.
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return false; }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64) override { return false; }

        int read (void* buffer, int bytes) override
        {
            clock.advance (readMs);
            const auto n = juce::jmin (bytes, 10);
            memset (buffer, 'a', (size_t) n);
            position += n;
            ++reads;
            return n;
        }

        int reads = 0;

    private:
        TestClock& clock;
        double readMs;
        juce::int64 position = 0;
    };

    /** Jobs that block until the test releases them, in the order they started. */
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        int released = 0;
        std::atomic<int> started { 0 };
        std::atomic<int> finished { 0 };

        /** Lets the first `count` jobs (in the order they started) finish. */
        void release (int count)
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                released = count;
            }
            changed.notify_all();
        }

        void open() { release (1000); }

        std::function<void()> job()
        {
            return [this] {
                const int order = started++;
                {
                    // The time-out only ends a job that the test never released.
                    std::unique_lock<std::mutex> hold (lock);
                    changed.wait_for (hold, std::chrono::seconds (30), [&] { return order < released; });
                }
                ++finished;
            };
        }
    };

    // The flag means "closed": false lets a job run and true makes it skip its work.
    std::shared_ptr<std::atomic<bool>> liveFlag() { return std::make_shared<std::atomic<bool>> (false); }

    using TestSupport::pollUntil;

    /** A clock that never moves, for reads whose budget must not decide anything. */
    const TestClock still;
}

TEST (NetworkPool, IsOneProcessWidePoolOfTwoThreads)
{
    auto& pool = getNetworkPool();
    EXPECT_EQ (&pool, &getNetworkPool());
    EXPECT_EQ (pool.getNumThreads(), 2);
}

TEST (NetworkPool, StreamReadStopsAtOneMebibyte)
{
    const std::string big (3000000, 'x');
    juce::MemoryInputStream stream (big.data(), big.size(), false);
    std::atomic<bool> cancelled { false };

    const auto text = readStreamWithTimeout (stream, cancelled, 5000, still.reader());
    EXPECT_EQ (text.length(), 1048576);
}

TEST (NetworkPool, StreamReadReturnsWhatARunningStreamGaveWhenCancelled)
{
    const std::string body (100, 'x');
    juce::MemoryInputStream stream (body.data(), body.size(), false);
    std::atomic<bool> cancelled { true };

    EXPECT_TRUE (readStreamWithTimeout (stream, cancelled, 5000, still.reader()).isEmpty());

    cancelled = false;
    EXPECT_EQ (readStreamWithTimeout (stream, cancelled, 5000, still.reader()), juce::String (body));
}

TEST (NetworkPool, StreamReadGivesUpOnASlowEndlessStreamAfterItsBudget)
{
    // 20 ms a read on the clock the read is given: the 300 ms budget is spent after 15 reads.
    TestClock clock;
    SlowEndlessStream stream (clock, 20.0);
    std::atomic<bool> cancelled { false };

    const auto text = readStreamWithTimeout (stream, cancelled, 300, clock.reader());

    EXPECT_EQ (stream.reads, 15);
    EXPECT_EQ (text.length(), 150);
}

TEST (NetworkPool, StreamReadHonoursAByteOrderMark)
{
    const char utf16[] = { '\xff', '\xfe', 'o', 0, 'k', 0 };
    juce::MemoryInputStream stream (utf16, sizeof (utf16), false);
    std::atomic<bool> cancelled { false };

    EXPECT_EQ (readStreamWithTimeout (stream, cancelled, 1000, still.reader()), "ok");
}

TEST (NetworkPool, EmptyTaskQueuesNothing)
{
    // Jobs left by an earlier test would otherwise be counted below.
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());
    runNetworkTask ({}, liveFlag());
    EXPECT_EQ (getNetworkPool().getNumJobs(), 0);
}

// The jobs are run directly on the test's thread, so the results do not depend on the pool's
// timing. A skipped job still reports that it has finished.
TEST (NetworkPool, JobOfAClosedEditorDoesNotRun)
{
    std::atomic<int> calls { 0 };
    auto gone = std::make_shared<std::atomic<bool>> (true);

    LambdaThreadPoolJob job ([&calls] { ++calls; }, gone);
    EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    EXPECT_EQ (job.getJobName(), "Vexo Network Request");

    // A missing flag counts as a closed editor: the work is skipped, not run unguarded.
    LambdaThreadPoolJob withoutFlag ([&calls] { ++calls; }, nullptr);
    EXPECT_EQ (withoutFlag.runJob(), juce::ThreadPoolJob::jobHasFinished);
    EXPECT_EQ (calls.load(), 0);

    LambdaThreadPoolJob live ([&calls] { ++calls; }, liveFlag());
    EXPECT_EQ (live.runJob(), juce::ThreadPoolJob::jobHasFinished);
    EXPECT_EQ (calls.load(), 1);
}

TEST (NetworkPool, QueuedJobOfAnEditorClosedMeanwhileNeverRuns)
{
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());

    Gate gate;
    const auto live = liveFlag();
    runNetworkTask (gate.job(), live);
    runNetworkTask (gate.job(), live);
    ASSERT_TRUE (pollUntil ([&] { return gate.started == 2; }, 10000));

    std::atomic<int> calls { 0 };
    auto gone = liveFlag();
    runNetworkTask ([&calls] { ++calls; }, gone);
    gone->store (true);

    gate.open();
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());
    EXPECT_EQ (calls.load(), 0);
}

TEST (NetworkPool, ThreeTasksAtOnceRunTwoAndQueueTheThird)
{
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());

    Gate gate;
    const auto live = liveFlag();

    for (int i = 0; i < 3; ++i)
        runNetworkTask (gate.job(), live);

    // Both threads hold a job that cannot end yet: the third waits in the queue.
    ASSERT_TRUE (pollUntil ([&] { return gate.started == 2; }, 10000));
    EXPECT_EQ (getNetworkPool().getNumJobs(), 3);
    EXPECT_EQ (getNetworkPool().getNamesOfAllJobs (true).size(), 2);
    EXPECT_EQ (gate.started.load(), 2);
    EXPECT_EQ (gate.finished.load(), 0);

    // One ends: the third starts while the other is still running.
    gate.release (1);
    ASSERT_TRUE (pollUntil ([&] { return gate.started == 3; }, 10000));
    EXPECT_EQ (gate.finished.load(), 1);

    gate.open();
    EXPECT_TRUE (pollUntil ([&] { return gate.finished == 3; }, 10000));
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());
}
