// A batch in-process: several processors rendering side by side on their own threads write what
// one thread writes, byte for byte (the ThreadSanitizer tree runs this too).

#include "RenderAudioFiles.h"
#include "support/TemporaryFolder.h"
#include "tools/render/RenderBatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

// Writes sound files into a temporary folder, plans a batch over that folder, runs it and inspects
// what the output folder then holds. One test renders the same inputs with one job and with four
// and compares the results; the other raises the shared atomic flag from a second thread while run
// is still working. Options come from parse, as on a command line, and plan has to return an empty
// string before run is called.
TEST (RenderBatchThreads, SideBySideRendersEqualOneAtATime)
{
    TestSupport::TemporaryFolder temporary;
    const auto& folder = temporary.folder;
    const auto in = folder.getChildFile ("in");
    ASSERT_TRUE (in.createDirectory());
    // The inputs alternate mono and stereo and differ in length, so the jobs are unequal: take0 is
    // mono with 20000 frames, take3 stereo with 29000.
    for (int i = 0; i < 4; ++i)
        RenderAudioFiles::writeAudio (in.getChildFile ("take" + juce::String (i) + ".wav"), 1 + i % 2, 44100.0, 20000 + 3000 * i, 24,
                                      [i] (int ch, int n) { return 0.3f * std::sin (0.02f * (float) (n * (i + 1)) + (float) ch); });

    const auto renderInto = [&] (const char* outName, const char* jobs) {
        RenderOptions o;
        // These are EXPECTs because an ASSERT returns void, which a lambda that returns the status
        // cannot do.
        EXPECT_EQ (RenderOptions::parse ({ in.getFullPathName(), "-O", folder.getChildFile (outName).getFullPathName(), "-j", jobs,
                                           "--preset", "Impulse", "--ramp", "0:1", "-q" },
                                         o),
                   "");
        RenderBatch batch (o);
        EXPECT_EQ (batch.plan(), "");
        std::atomic<bool> interrupted { false };
        return batch.run (interrupted);
    };

    ASSERT_EQ (renderInto ("one", "1"), 0);
    ASSERT_EQ (renderInto ("four", "4"), 0);

    for (int i = 0; i < 4; ++i)
    {
        const auto name = "take" + juce::String (i) + ".wav";
        juce::MemoryBlock a, b;
        // Whole files are compared, so a difference in a header counts as much as one in a sample.
        ASSERT_TRUE (folder.getChildFile ("one").getChildFile (name).loadFileAsData (a));
        ASSERT_TRUE (folder.getChildFile ("four").getChildFile (name).loadFileAsData (b));
        EXPECT_TRUE (a == b) << name;
    }
}

TEST (RenderBatchThreads, AnInterruptStopsTheBatchAndLeavesOnlyWholeFiles)
{
    using namespace std::chrono_literals;
    TestSupport::TemporaryFolder temporary;
    const auto& folder = temporary.folder;
    const auto in = folder.getChildFile ("in"), out = folder.getChildFile ("out");
    ASSERT_TRUE (in.createDirectory());
    // The names set the order. With two jobs, one worker finishes a-short and moves on to
    // c-endless while the other is held by b-endless, so d-short can only wait.
    RenderAudioFiles::writeAudio (in.getChildFile ("a-short.wav"), 2, 48000.0, 4800, 16, [] (int, int n) { return 0.1f * std::sin (0.1f * (float) n); });
    RenderAudioFiles::writeEndlessWav (in.getChildFile ("b-endless.wav"));
    RenderAudioFiles::writeEndlessWav (in.getChildFile ("c-endless.wav"));
    RenderAudioFiles::writeAudio (in.getChildFile ("d-short.wav"), 2, 48000.0, 4800, 16, [] (int, int n) { return 0.1f * std::sin (0.1f * (float) n); });

    RenderOptions o;
    ASSERT_EQ (RenderOptions::parse ({ in.getFullPathName(), "-O", out.getFullPathName(), "-j", "2", "--amount", "1", "-q" }, o), "");
    RenderBatch batch (o);
    ASSERT_EQ (batch.plan(), "");

    // Interrupt once both endless files are under way (their temporary outputs exist).
    std::atomic<bool> interrupted { false };
    std::thread interrupter ([&] {
        const auto temporaries = [&] { return out.findChildFiles (juce::File::findFiles, false, ".*endless*").size(); };
        // Gives up after 3000 waits of 10 ms, about 30 s, and raises the flag all the same;
        // otherwise run would never return from the endless inputs.
        for (int i = 0; i < 3000 && temporaries() < 2; ++i)
            std::this_thread::sleep_for (10ms);
        interrupted = true;
    });
    const int status = batch.run (interrupted);
    // Join before any check that could leave the test: destroying a joinable thread terminates the
    // program, and the thread uses locals of this test by reference.
    interrupter.join();

    EXPECT_EQ (status, 130);
    // d was never started; no temporary file is left.
    EXPECT_EQ (TestSupport::fileNamesIn (out), juce::StringArray ({ "a-short.wav" }));
}
