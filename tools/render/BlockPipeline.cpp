#include "BlockPipeline.h"

#include "BlockQueue.h"

#include <thread>
#include <utility>

namespace
{
    /** A stage that throws has failed (delivered nothing): an exception must neither end a
        thread of its own (that terminates the process) nor skip the joins. */
    template <typename Function, typename Argument>
    auto runStage (const Function& stage, Argument& block) -> decltype (stage (block))
    {
        try
        {
            return stage (block);
        }
        catch (...)
        {
            return {};
        }
    }
}

//==============================================================================
BlockPipeline::BlockPipeline (int channels, int length, int numBlocks)
    : blocks ((size_t) juce::jmax (2, numBlocks)),
      numChannels (juce::jmax (1, channels)),
      blockLength (juce::jmax (1, length))
{
    for (auto& b : blocks)
        b.buffer.setSize (numChannels, blockLength);
}

BlockPipeline::Outcome BlockPipeline::run (int64_t totalSamples, const ReadStage& read, const ProcessStage& process, const WriteStage& write)
{
    // Every block is in one place only: free, read (waiting to be processed), processed
    // (waiting to be written) or in the hands of one stage. Each queue can hold them all, so
    // a push never waits: only an empty queue holds a stage up.
    BlockQueue freeBlocks (blocks.size()), readBlocks (blocks.size()), processedBlocks (blocks.size());
    for (int i = 0; i < (int) blocks.size(); ++i)
        freeBlocks.push (i);

    const auto abortAll = [&] {
        freeBlocks.abort();
        readBlocks.abort();
        processedBlocks.abort();
    };

    // Each flag is written by one thread and read here after the joins.
    bool readFailed = false, writeFailed = false, stopped = false;
    readFailurePosition = 0;

    std::thread reader ([&] {
        for (int64_t start = 0; start < totalSamples; start += blockLength)
        {
            const int index = freeBlocks.pop();
            if (index < 0)
                return;

            auto& block = blocks[(size_t) index];
            block.start = start;
            const int length = (int) juce::jmin ((int64_t) blockLength, totalSamples - start);
            block.buffer.setSize (numChannels, length, false, false, true);
            block.buffer.clear();

            const int delivered = juce::jlimit (0, length, runStage (read, block));
            if (delivered < length)
            {
                readFailed = true;
                readFailurePosition = start + delivered;
                block.buffer.setSize (numChannels, delivered, true, false, true);
                if (delivered > 0)
                    readBlocks.push (index);
                break;
            }
            if (! readBlocks.push (index))
                return;
        }
        readBlocks.close();
    });

    std::thread writer ([&] {
        for (;;)
        {
            const int index = processedBlocks.pop();
            if (index < 0)
                return;

            if (! runStage (write, std::as_const (blocks[(size_t) index])))
            {
                writeFailed = true;
                abortAll();
                return;
            }
            freeBlocks.push (index);
        }
    });

    for (;;)
    {
        const int index = readBlocks.pop();
        if (index < 0)
            break;

        if (! runStage (process, blocks[(size_t) index]))
        {
            stopped = true;
            abortAll();
            break;
        }
        processedBlocks.push (index);
    }

    // The end of the stream (or an abort): the writer finishes what is queued.
    processedBlocks.close();
    reader.join();
    writer.join();

    if (writeFailed)
        return Outcome::writeFailed;
    if (stopped)
        return Outcome::stopped;
    return readFailed ? Outcome::readFailed : Outcome::finished;
}
