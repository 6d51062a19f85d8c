// Renderer in-process, with a format that fails on cue: a read failure, a write failure or an
// interrupt part-way through a file gives the usual message and exit status, and leaves no
// file and no thread behind, whichever stage was waiting on which.

#include "FaultyFormat.h"
#include "support/TemporaryFolder.h"
#include "tools/render/Renderer.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    using namespace std::chrono_literals;

    int countThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    /** The threads a render started are gone: a joined thread can take a moment to leave /proc. */
    bool threadsBackTo (int count)
    {
        for (int i = 0; i < 200 && countThreads() != count; ++i)
            std::this_thread::sleep_for (5ms);
        return countThreads() == count;
    }

    std::optional<Renderer::Failure> render (const juce::StringArray& args, const FaultyFormat::Plan& plan, std::atomic<bool>& interrupted)
    {
        RenderOptions o;
        const auto error = RenderOptions::parse (args, o);
        EXPECT_EQ (error, "");
        if (error.isNotEmpty())
            return Renderer::Failure { error };

        Renderer renderer (o);
        renderer.addFormats = [plan] (juce::AudioFormatManager& formats) { formats.registerFormat (new FaultyFormat (plan), false); };
        return renderer.run (interrupted);
    }
}

TEST (RendererFailure, StopsEveryStageAndLeavesNothing)
{
    TestSupport::TemporaryFolder temporary;
    const auto folder = temporary.folder;
    ASSERT_TRUE (folder.isDirectory());
    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
    folder.getChildFile ("in.faulty").replaceWithText ("a tone made up by the format");
    const auto before = TestSupport::fileNamesIn (folder);

    // A minute of input: no run could finish before the fault.
    FaultyFormat::Plan plan;
    plan.length = 48000 * 60;

    // A render first, so the framework's own threads (its timer) exist before counting.
    {
        std::atomic<bool> no { false };
        ASSERT_FALSE (render ({ path ("in.faulty"), "-o", path ("warm.wav"), "-q" }, plan, no).has_value());
        ASSERT_TRUE (folder.getChildFile ("warm.wav").deleteFile());
    }

    const auto refused = "cannot write " + path ("out.faulty") + ": the disk refused the data";
    struct Row
    {
        const char* name;
        const char* output;
        int blockSize;
        int64_t readFailsAt, interruptAt, writeFailsAt;
        juce::String message;
        int exitCode;
    };
    const Row rows[] = {
        // A read fails in the block that holds the sample and names where that block starts.
        { "read fails in a block part-way through a hand-over", "out.wav", 512, 30000, -1, -1, "cannot read in.faulty at sample 29696", 1 },
        { "read fails with blocks longer than a hand-over", "out.wav", 40000, 1234567, -1, -1, "cannot read in.faulty at sample 1200000", 1 },
        { "read fails with blocks of one sample", "out.wav", 1, 20001, -1, -1, "cannot read in.faulty at sample 20001", 1 },
        { "read fails on the very first block", "out.wav", 512, 0, -1, -1, "cannot read in.faulty at sample 0", 1 },
        { "write fails", "out.faulty", 512, -1, -1, 100000, refused, 1 },
        { "write fails on the first block", "out.faulty", 333, -1, -1, 0, refused, 1 },
        { "write fails before the read would", "out.faulty", 256, 900000, -1, 40000, refused, 1 },
        { "interrupted", "out.wav", 512, -1, 50000, -1, "interrupted", Renderer::interruptedExitCode },
        { "interrupted with blocks of one sample", "out.wav", 1, -1, 9999, -1, "interrupted", Renderer::interruptedExitCode },
        { "interrupted while writing", "out.faulty", 4096, -1, 300000, -1, "interrupted", Renderer::interruptedExitCode },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        std::atomic<bool> interrupted { false };
        plan.readFailsAt = row.readFailsAt;
        plan.interruptAt = row.interruptAt;
        plan.writeFailsAt = row.writeFailsAt;
        plan.interrupted = &interrupted;

        const Watchdog watchdog (row.name, 120s);
        const int threads = countThreads();
        const auto failure = render ({ path ("in.faulty"), "-o", path (row.output), "--block", juce::String (row.blockSize),
                                       "--amount", "1", "--tail", "-q", "--png", path ("out.png"), "--save-state", path ("out.vexo1") },
                                     plan, interrupted);

        ASSERT_TRUE (failure.has_value());
        EXPECT_EQ (failure->message, row.message);
        EXPECT_EQ (failure->exitCode, row.exitCode);
        EXPECT_EQ (TestSupport::fileNamesIn (folder), before) << "left " << TestSupport::fileNamesIn (folder).joinIntoString (" ");
        EXPECT_TRUE (threadsBackTo (threads)) << countThreads() << " threads, " << threads << " before";
    }
}
