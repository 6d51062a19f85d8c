/*
 * Passes ints through a fixed ring under one mutex; both sides wait on the same condition
 * variable, so each change of state notifies all waiters.
 */
#include "BlockQueue.h"

// At least one slot: push() and pop() take indices modulo the ring size, which must not be 0.
BlockQueue::BlockQueue (size_t capacity) : ring (capacity > 0 ? capacity : 1) {}

bool BlockQueue::push (int block)
{
    std::unique_lock<std::mutex> l (lock);
    changed.wait (l, [this] { return closed || aborted || count < ring.size(); });
    if (closed || aborted)
        return false;

    // The free slot follows from first and count: with 4 slots, first 3 and count 2, the block
    // goes into slot 1.
    ring[(first + count) % ring.size()] = block;
    ++count;

    // Wake the other side after letting go of the lock, so it does not wake only to wait for it.
    l.unlock();
    changed.notify_all();
    return true;
}

int BlockQueue::pop()
{
    std::unique_lock<std::mutex> l (lock);
    changed.wait (l, [this] { return aborted || closed || count > 0; });
    if (aborted || count == 0)
        return -1;

    const int block = ring[first];
    first = (first + 1) % ring.size();
    --count;
    l.unlock();
    changed.notify_all();
    return block;
}

void BlockQueue::close()
{
    const std::lock_guard<std::mutex> l (lock);
    closed = true;
    changed.notify_all();
}

void BlockQueue::abort()
{
    const std::lock_guard<std::mutex> l (lock);
    aborted = true;
    count = 0;
    changed.notify_all();
}
