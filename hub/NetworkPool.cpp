#include "NetworkPool.h"

namespace
{
    /** The framework keeps every thread's record in a static it makes on first use. Made here,
        before the pool, it is destroyed after the pool at process exit; made first by one of the
        pool's own threads, it would be gone while the pool still stops them. */
    bool makeThreadRegistry()
    {
        juce::Thread::getCurrentThread();
        return true;
    }
}

juce::ThreadPool& getNetworkPool()
{
    // Two threads for the whole process: enough for one update check per open editor to overlap
    // with another, and a bound on what a slow server can hold up.
    [[maybe_unused]] static const bool registryFirst = makeThreadRegistry();
    static juce::ThreadPool pool (2);
    return pool;
}

LambdaThreadPoolJob::LambdaThreadPoolJob (std::function<void()> taskToRun, std::shared_ptr<std::atomic<bool>> editorGone)
    : juce::ThreadPoolJob ("Vexo Network Request"),
      task (std::move (taskToRun)),
      cancelled (std::move (editorGone))
{
}

LambdaThreadPoolJob::~LambdaThreadPoolJob() = default;

juce::ThreadPoolJob::JobStatus LambdaThreadPoolJob::runJob()
{
    // A job that waited in the queue past its editor's life never starts its work.
    if (task == nullptr || cancelled == nullptr || cancelled->load())
        return jobHasFinished;

    task();
    return jobHasFinished;
}

void runNetworkTask (std::function<void()> task, std::shared_ptr<std::atomic<bool>> editorGone)
{
    if (task == nullptr)
        return;

    getNetworkPool().addJob (new LambdaThreadPoolJob (std::move (task), std::move (editorGone)), true);
}

juce::String readStreamWithTimeout (juce::InputStream& stream, const std::atomic<bool>& cancelled, int timeoutMs,
                                    const MillisecondClock& clock)
{
    const auto start = millisecondsOn (clock);
    juce::MemoryBlock data;
    char buffer[4096];

    for (;;)
    {
        if (cancelled.load())
            break;

        if (millisecondsOn (clock) - start >= (double) timeoutMs)
            break;

        const auto got = stream.read (buffer, (int) sizeof (buffer));

        if (got < 1)
            break;

        data.append (buffer, (size_t) got);

        if (data.getSize() >= networkReadCapBytes)
            break;
    }

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
}
