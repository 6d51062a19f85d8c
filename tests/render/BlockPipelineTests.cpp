// BlockPipeline: every sample read, processed and written once and in order, each stage on
// its own thread, through a fixed set of buffers; a failure in any stage ends the run at
// once (or, for a read, once everything before it is through) and never leaves a stage
// waiting on a queue.

#include "tools/render/BlockPipeline.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
    using namespace std::chrono_literals;
    using Outcome = BlockPipeline::Outcome;

    enum class Stage
    {
        none,
        read,
        process,
        write
    };

    /** Sample i of channel ch: exact in float and different on every channel. */
    float sampleAt (int ch, int64_t i) { return (float) (i % 100000) + 0.25f * (float) ch; }

    struct Fault
    {
        Stage stage = Stage::none;
        int64_t block = 0;   // the index of the block it hits
        int delivered = 0;   // a read: how much of the block it still delivers
        bool throws = false; // instead of reporting the failure
    };

    struct Run
    {
        Outcome outcome = Outcome::finished;
        int64_t readFailurePosition = 0;
        std::vector<std::vector<float>> written; // per channel, in the order written
        std::vector<int64_t> processed, writes;  // block starts, in order
        std::thread::id reader, processor, writer;
        std::set<const float*> buffers;
    };

    /** Reads sampleAt, negates in the process stage, collects what is written; a slow stage
        sleeps a little per block so the others wait on full or empty queues. */
    Run runPipeline (int channels, int64_t total, int blockLength, int numBlocks, Stage slow, std::vector<Fault> faults)
    {
        const auto hits = [&] (Stage stage, const BlockPipeline::Block& b) -> const Fault* {
            for (const auto& f : faults)
                if (f.stage == stage && f.block * blockLength == b.start)
                    return &f;
            return nullptr;
        };
        const auto pause = [slow] (Stage stage) {
            if (slow == stage)
                std::this_thread::sleep_for (200us);
        };

        Run r;
        r.written.resize ((size_t) channels);
        BlockPipeline pipeline (channels, blockLength, numBlocks);

        r.outcome = pipeline.run (
            total,
            [&] (BlockPipeline::Block& b) {
                r.reader = std::this_thread::get_id();
                pause (Stage::read);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < b.buffer.getNumSamples(); ++i)
                        b.buffer.setSample (ch, i, sampleAt (ch, b.start + i));

                if (const auto* f = hits (Stage::read, b))
                {
                    if (f->throws)
                        throw std::runtime_error ("read");
                    return f->delivered;
                }
                return b.buffer.getNumSamples();
            },
            [&] (BlockPipeline::Block& b) {
                r.processor = std::this_thread::get_id();
                r.buffers.insert (b.buffer.getReadPointer (0));
                pause (Stage::process);
                if (const auto* f = hits (Stage::process, b))
                {
                    if (f->throws)
                        throw std::runtime_error ("process");
                    return false;
                }
                r.processed.push_back (b.start);
                b.buffer.applyGain (-1.0f);
                return true;
            },
            [&] (const BlockPipeline::Block& b) {
                r.writer = std::this_thread::get_id();
                pause (Stage::write);
                r.writes.push_back (b.start);
                if (const auto* f = hits (Stage::write, b))
                {
                    if (f->throws)
                        throw std::runtime_error ("write");
                    return false;
                }
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < b.buffer.getNumSamples(); ++i)
                        r.written[(size_t) ch].push_back (b.buffer.getSample (ch, i));
                return true;
            });

        r.readFailurePosition = pipeline.getReadFailurePosition();
        return r;
    }

    /** What was written is the processed stream from its start, without gaps or repeats. */
    void expectProcessedPrefix (const Run& r, size_t expectedLength)
    {
        for (size_t ch = 0; ch < r.written.size(); ++ch)
        {
            ASSERT_EQ (r.written[ch].size(), expectedLength) << "channel " << ch;
            for (size_t i = 0; i < expectedLength; ++i)
                ASSERT_EQ (r.written[ch][i], -sampleAt ((int) ch, (int64_t) i)) << "channel " << ch << " sample " << i;
        }
    }
}

TEST (BlockPipeline, PassesEverySampleThroughOnceInOrder)
{
    struct Row
    {
        int channels;
        int64_t total;
        int blockLength, numBlocks;
        Stage slow;
    };
    const Row rows[] = {
        { 2, 0, 64, 4, Stage::none },      // nothing at all
        { 2, 1, 64, 4, Stage::none },      // less than a block
        { 1, 64, 64, 2, Stage::none },     // exactly one block
        { 2, 1000, 64, 2, Stage::none },   // a short last block
        { 2, 1000, 7, 3, Stage::read },    // the processor waits on an empty queue
        { 2, 3000, 100, 2, Stage::write }, // the reader waits for a free block
        { 1, 3000, 100, 4, Stage::process },
        { 2, 200000, 4096, 4, Stage::none },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.total << " samples in blocks of " << row.blockLength << ", " << row.numBlocks << " buffers, slow stage " << (int) row.slow);
        const Watchdog watchdog ("a pipeline run", 60s);
        const auto r = runPipeline (row.channels, row.total, row.blockLength, row.numBlocks, row.slow, {});

        EXPECT_EQ (r.outcome, Outcome::finished);
        expectProcessedPrefix (r, (size_t) row.total);

        const auto blocks = (size_t) ((row.total + row.blockLength - 1) / row.blockLength);
        ASSERT_EQ (r.processed.size(), blocks);
        for (size_t k = 0; k < blocks; ++k)
            EXPECT_EQ (r.processed[k], (int64_t) k * row.blockLength);
        EXPECT_EQ (r.writes, r.processed);

        // However long the stream, only the buffers made up front carry it.
        EXPECT_LE (r.buffers.size(), (size_t) row.numBlocks);

        if (blocks > 0)
        {
            EXPECT_EQ (r.processor, std::this_thread::get_id());
            EXPECT_NE (r.reader, r.processor);
            EXPECT_NE (r.writer, r.processor);
            EXPECT_NE (r.reader, r.writer);
        }
    }
}

TEST (BlockPipeline, EndsAtTheFirstFailureWithoutLeavingAStageWaiting)
{
    // Stops and write failures run on an endless stream: only a prompt stop ends the run.
    constexpr int64_t endless = 1'000'000'000'000;
    constexpr int length = 64;

    struct Row
    {
        const char* name;
        int64_t total;
        int numBlocks;
        Stage slow;
        std::vector<Fault> faults;
        Outcome outcome;
    };
    const Row rows[] = {
        { "read fails on the first block", 10 * length, 2, Stage::none, { { Stage::read, 0, 0, false } }, Outcome::readFailed },
        { "read fails part-way into a block", 10 * length, 2, Stage::process, { { Stage::read, 5, 17, false } }, Outcome::readFailed },
        { "read fails on the last block", 10 * length - 3, 3, Stage::write, { { Stage::read, 9, 30, false } }, Outcome::readFailed },
        { "read throws", 10 * length, 4, Stage::none, { { Stage::read, 3, 0, true } }, Outcome::readFailed },
        { "process stops, reader ahead", endless, 2, Stage::process, { { Stage::process, 6, 0, false } }, Outcome::stopped },
        { "process stops, reader behind", endless, 4, Stage::read, { { Stage::process, 6, 0, false } }, Outcome::stopped },
        { "process throws", endless, 3, Stage::none, { { Stage::process, 2, 0, true } }, Outcome::stopped },
        { "write fails, reader waiting for a free block", endless, 2, Stage::write, { { Stage::write, 4, 0, false } }, Outcome::writeFailed },
        { "write fails, processor waiting on the reader", endless, 4, Stage::read, { { Stage::write, 4, 0, false } }, Outcome::writeFailed },
        { "write fails on the first block", endless, 3, Stage::none, { { Stage::write, 0, 0, false } }, Outcome::writeFailed },
        { "write throws", endless, 3, Stage::none, { { Stage::write, 2, 0, true } }, Outcome::writeFailed },
        // An earlier write failure wins over a later read failure, as in a one-thread loop.
        { "write fails before the read does", endless, 4, Stage::none, { { Stage::read, 6, 0, false }, { Stage::write, 3, 0, false } }, Outcome::writeFailed },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const Watchdog watchdog (row.name, 60s);
        const auto r = runPipeline (2, row.total, length, row.numBlocks, row.slow, row.faults);
        EXPECT_EQ (r.outcome, row.outcome);

        const auto& f = row.faults.front();
        switch (row.outcome)
        {
            case Outcome::readFailed:
                // Everything before the failure went through, and nothing after it.
                EXPECT_EQ (r.readFailurePosition, f.block * length + f.delivered);
                expectProcessedPrefix (r, (size_t) r.readFailurePosition);
                break;

            case Outcome::stopped:
                EXPECT_EQ (r.processed.size(), (size_t) f.block);
                EXPECT_LE (r.writes.size(), (size_t) f.block);
                expectProcessedPrefix (r, r.writes.size() * length);
                break;

            case Outcome::writeFailed:
            {
                const auto& w = row.faults.back();
                ASSERT_FALSE (r.writes.empty());
                EXPECT_EQ (r.writes.back(), w.block * length) << "written after the failure";
                EXPECT_LE (r.processed.size(), (size_t) (w.block + row.numBlocks)) << "processing went on";
                expectProcessedPrefix (r, (size_t) (w.block * length));
                break;
            }

            case Outcome::finished:
                break;
        }
    }
}
