// The shared network pool: two threads, queued jobs that skip work for a closed editor, and the
// capped, time-limited stream read.

#include "HubTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** Delivers a few bytes per read, slowly, and never ends. */
    class SlowEndlessStream : public juce::InputStream
    {
    public:
        // The delay applies to each read, so a reader that asks for large blocks still has to come
        // back many times.
        explicit SlowEndlessStream (int msPerRead) : delayMs (msPerRead) {}

        // -1 reports an unknown length, so a reader cannot size its work or find the end from it.
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return false; }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64) override { return false; }

        int read (void* buffer, int bytes) override
        {
            juce::Thread::sleep (delayMs);
            // At most ten bytes are handed over however many are asked for, which lets a test work
            // out the text length from the number of reads.
            const auto n = juce::jmin (bytes, 10);
            memset (buffer, 'a', (size_t) n);
            position += n;
            ++reads;
            return n;
        }

        int reads = 0;

    private:
        int delayMs;
        juce::int64 position = 0;
    };

    /** Jobs that block until the test releases them, in the order they started. */
    struct Gate
    {
        std::atomic<int> released { 0 };
        std::atomic<int> started { 0 };
        std::atomic<int> finished { 0 };

        // Far above the number of jobs a test starts, so all of them pass, including those that
        // have not started yet.
        void open() { released = 1000; }

        std::function<void()> job()
        {
            // The closure keeps a bare pointer to the gate, so the gate has to outlive the jobs
            // made from it.
            return [this] {
                const int order = started++;

                // The wait ends by itself after 1000 sleeps of 5 ms, about five seconds, so a test
                // that never opens the gate does not block a pool thread for good.
                for (int i = 0; i < 1000 && order >= released.load(); ++i)
                    juce::Thread::sleep (5);

                ++finished;
            };
        }
    };

    // The flag means "closed": false lets a job run and true makes it skip its work.
    std::shared_ptr<std::atomic<bool>> liveFlag() { return std::make_shared<std::atomic<bool>> (false); }

    // Polls by sleeping, without running the message loop, so it suits only conditions that other
    // threads fulfil. The condition is checked once more after the timeout.
    bool waitFor (const std::function<bool()>& done, int timeoutMs)
    {
        for (int waited = 0; ! done() && waited < timeoutMs; waited += 5)
            juce::Thread::sleep (5);

        return done();
    }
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
    // The last argument stops the stream from copying the data, so the string must outlive it.
    juce::MemoryInputStream stream (big.data(), big.size(), false);
    std::atomic<bool> cancelled { false };

    // The input is plain ASCII, one byte per character, so the byte cap shows directly as a text
    // length of 1024 x 1024.
    const auto text = readStreamWithTimeout (stream, cancelled, 5000);
    EXPECT_EQ (text.length(), 1048576);
}

TEST (NetworkPool, StreamReadReturnsWhatARunningStreamGaveWhenCancelled)
{
    const std::string body (100, 'x');
    juce::MemoryInputStream stream (body.data(), body.size(), false);
    std::atomic<bool> cancelled { true };

    // With the flag already set, nothing is taken from the stream. The second read on the same
    // stream proves it by still getting all 100 bytes.
    EXPECT_TRUE (readStreamWithTimeout (stream, cancelled, 5000).isEmpty());

    cancelled = false;
    EXPECT_EQ (readStreamWithTimeout (stream, cancelled, 5000), juce::String (body));
}

TEST (NetworkPool, StreamReadGivesUpOnASlowEndlessStreamAfterItsBudget)
{
    SlowEndlessStream stream (20);
    std::atomic<bool> cancelled { false };

    const auto start = juce::Time::getMillisecondCounter();
    const auto text = readStreamWithTimeout (stream, cancelled, 300);
    // Both counters are unsigned, so the difference stays right even if the counter wraps between
    // them.
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_GE (elapsed, 300u);
    EXPECT_LT (elapsed, 3000u);
    // At 20 ms a read, 300 ms allows about 15 reads, but sleeps can run long, so the length is
    // checked against the actual count. What arrived before the timeout is kept.
    EXPECT_EQ (text.length(), stream.reads * 10);
    EXPECT_GT (stream.reads, 0);
}

TEST (NetworkPool, StreamReadHonoursAByteOrderMark)
{
    // FF FE marks little-endian UTF-16, so each letter is followed by a zero byte. Read as UTF-8
    // the text would not be "ok".
    const char utf16[] = { '\xff', '\xfe', 'o', 0, 'k', 0 };
    juce::MemoryInputStream stream (utf16, sizeof (utf16), false);
    std::atomic<bool> cancelled { false };

    EXPECT_EQ (readStreamWithTimeout (stream, cancelled, 1000), "ok");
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
    // Both threads must be held before the next task is queued, or it could run before its flag is
    // set.
    ASSERT_TRUE (waitFor ([&] { return gate.started == 2; }, 5000));

    std::atomic<int> calls { 0 };
    auto gone = liveFlag();
    runNetworkTask ([&calls] { ++calls; }, gone);
    // The flag changes after queuing and before the gate opens, so the job has to read it when it
    // runs, not when it is queued.
    gone->store (true);

    gate.open();
    // An idle pool means the queued job has had its turn, so a count of zero shows it was skipped
    // and not merely late.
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

    ASSERT_TRUE (waitFor ([&] { return gate.started == 2; }, 5000));
    // Gives a wrongly started third job time to show itself before the count is checked.
    juce::Thread::sleep (100);
    EXPECT_EQ (gate.started.load(), 2);
    EXPECT_EQ (gate.finished.load(), 0);

    // One ends: the third starts while the other is still running.
    gate.released = 1;
    ASSERT_TRUE (waitFor ([&] { return gate.started == 3; }, 5000));
    // A job counts itself finished before its thread is free for the next one, so exactly one has
    // ended by the time the third starts.
    EXPECT_EQ (gate.finished.load(), 1);

    gate.open();
    EXPECT_TRUE (waitFor ([&] { return gate.finished == 3; }, 10000));
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());
}
