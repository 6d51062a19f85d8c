#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

/** A bounded first-in first-out hand-over of block numbers between two threads: pop() waits
    while it is empty, push() while it is full, and nothing is allocated after construction.
    close() ends the stream (what is queued can still be taken); abort() drops everything and
    wakes every waiter at once. */
class BlockQueue
{
public:
    explicit BlockQueue (size_t capacity);

    /** Queues a block; false (and nothing queued) once the queue is closed or aborted. */
    bool push (int block);

    /** The next block, or -1 once the queue is closed and empty, or aborted. */
    int pop();

    void close();
    void abort();

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> ring; // allocated once: capacity slots
    size_t first = 0, count = 0;
    bool closed = false, aborted = false;
};
