#pragma once

#include "MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

/** The process-wide pool that runs every network request of every editor: two threads, created
    on first use and kept until the process exits, so no editor ever waits for another's work. */
juce::ThreadPool& getNetworkPool();

/** Runs one closure on the network pool unless its editor has gone by the time it starts. */
class LambdaThreadPoolJob : public juce::ThreadPoolJob
{
public:
    LambdaThreadPoolJob (std::function<void()> taskToRun, std::shared_ptr<std::atomic<bool>> editorGone);
    ~LambdaThreadPoolJob() override;

    JobStatus runJob() override;

private:
    std::function<void()> task;
    std::shared_ptr<std::atomic<bool>> cancelled;
};

/** Queues a closure on the network pool; the pool owns the job and deletes it when done.
    The closure must hold only copies, the editorGone flag and safe pointers, and hand its
    result back with juce::MessageManager::callAsync. An empty closure queues nothing. */
void runNetworkTask (std::function<void()> task, std::shared_ptr<std::atomic<bool>> editorGone);

/** Reads a stream in 4096-byte steps until it ends, the flag is set, timeoutMs have passed on the
    clock (the system's when empty) or 1 MiB has been read, and returns what it got as text. The
    checks come before each read, so one blocking read can run past the budget. Nothing is
    reported as an error. */
juce::String readStreamWithTimeout (juce::InputStream& stream, const std::atomic<bool>& cancelled, int timeoutMs,
                                    const MillisecondClock& clock = {});

/** The most a network read keeps: a manifest is a few hundred bytes. */
constexpr size_t networkReadCapBytes = 1024 * 1024;
