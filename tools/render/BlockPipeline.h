#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

/** Reads, processes and writes a stream of blocks at the same time: the read stage on a thread
    of its own, processing on the calling thread, the write stage on another thread, joined by
    bounded queues. A fixed set of block buffers, allocated once, cycles through the three, so
    memory stays the same for a second or an hour. Blocks are processed and written in order. */
class BlockPipeline
{
public:
    struct Block
    {
        juce::AudioBuffer<float> buffer; // its length is this block's length
        int64_t start = 0;
    };

    /** Fills the block (cleared beforehand); returns how many of its samples it delivered.
        Fewer than the block's length is a failure: the samples delivered still go on. */
    using ReadStage = std::function<int (Block&)>;

    /** Processes or writes the block; false stops the run. */
    using ProcessStage = std::function<bool (Block&)>;
    using WriteStage = std::function<bool (const Block&)>;

    enum class Outcome
    {
        finished,
        readFailed,
        stopped, // the process stage said no
        writeFailed
    };

    /** numBlocks buffers of numChannels x blockLength samples. */
    BlockPipeline (int numChannels, int blockLength, int numBlocks = 4);

    /** Runs [0, totalSamples) through the stages in blocks of blockLength (the last may be
        shorter). A read failure ends the run only once everything read before it has been
        processed and written, as a one-thread loop would; a stop or a write failure ends it
        at once, and a write failure (always of an earlier block) wins over a stop. Stages
        that throw count as failed. Every thread has been joined when this returns. */
    Outcome run (int64_t totalSamples, const ReadStage& read, const ProcessStage& process, const WriteStage& write);

    /** After readFailed: the first sample the read did not deliver. */
    int64_t getReadFailurePosition() const noexcept { return readFailurePosition; }

private:
    std::vector<Block> blocks;
    int numChannels, blockLength;
    int64_t readFailurePosition = 0;
};
