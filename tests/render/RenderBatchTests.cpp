// vexo1-render on many files, in musical time, with the JSON report and the preset sheet, as a
// user runs it from a shell.

#include "tools/render/LoudnessMeter.h"
#include "RenderAudioFiles.h"
#include "RenderTestSupport.h"
#include "support/TemporaryFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
    using namespace RenderAudioFiles;
    using RenderTestSupport::Run;

    // Splits a command line roughly as a shell would and runs it inside folder, so relative paths
    // in args resolve there.
    Run render (const juce::File& folder, const juce::String& args)
    {
        // fromTokens keeps a quoted part together but leaves its quotes on, so they are stripped
        // afterwards. This is how --ramp "0:1@bar 2-bar 3" arrives as two arguments.
        auto tokens = juce::StringArray::fromTokens (args, " ", "\"");
        for (auto& t : tokens)
            t = t.unquoted();
        return RenderTestSupport::runRenderer (folder, tokens, 120000);
    }

    /** Only what the renderer prints on stdout (its stderr goes to the test's log). */
    juce::String renderStdout (const juce::File& folder, const juce::String& args, int& exitCode)
    {
        juce::StringArray command { VEXO_RENDER_BINARY };
        // Quotes are not stripped here as they are in render, so args should hold none.
        command.addTokens (args, " ", "\"");
        // The child inherits the working directory, which belongs to the whole process, so it is
        // changed just for the start and put back before the result is looked at.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::ChildProcess process;
        const bool started = process.start (command, juce::ChildProcess::wantStdOut);
        previous.setAsCurrentWorkingDirectory();
        // exitCode is left as it was, so a caller has to preset it to a failing value.
        if (! started)
            return {};
        // The pipe is drained before the wait: a child blocked on a full pipe would never finish.
        // The timeout therefore covers only what remains after its output has ended.
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        exitCode = (int) process.getExitCode();
        return text;
    }

    // The second channel runs at 1.2 times the first one's frequency, so swapped or merged
    // channels change the output.
    float riff (int channel, int index) { return 0.3f * std::sin (0.031f * (float) index * (1.0f + 0.2f * (float) channel)); }

    // A file that cannot be read gives an empty block, and two empty blocks compare equal, so
    // callers also check an exit code or a size.
    juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return m;
    }

    /** Every file and folder in a folder, hidden ones (an abandoned temporary output) included. */
    juce::StringArray everyFile (const juce::File& folder)
    {
        return TestSupport::fileNamesIn (folder, juce::File::findFilesAndDirectories);
    }

    class RenderBatchCli : public testing::Test
    {
    protected:
        // Declared first because the two paths below are initialised from it, in declaration
        // order.
        TestSupport::TemporaryFolder temporary;
        const juce::File folder = temporary.folder;
        const juce::File in = folder.getChildFile ("in");

        void SetUp() override { ASSERT_TRUE (in.createDirectory()); }

        // The three differ in container, rate, channel count, depth or length, so settings carried
        // over from one file of a batch to the next would show. They last 0.5 s, 0.68 s and 1 s.
        void writeGoodFiles()
        {
            writeAudio (in.getChildFile ("a.wav"), 2, 48000.0, 24000, 24, riff);
            writeAudio (in.getChildFile ("b.flac"), 1, 44100.0, 30000, 16, riff);
            writeAudio (in.getChildFile ("c.aiff"), 2, 44100.0, 44100, 16, riff);
        }
    };
}

TEST_F (RenderBatchCli, RendersTheGoodFilesNamesTheBadOnesAndLeavesNothingPartial)
{
    writeGoodFiles();

    // A damaged file: a WAV header whose data is cut short after a few bytes of garbage.
    juce::MemoryBlock damaged;
    ASSERT_TRUE (in.getChildFile ("a.wav").loadFileAsData (damaged));
    damaged.setSize (60);
    // Byte 8 follows "RIFF" and a 4-byte size, so this turns the "WAVE" tag into "XAVE".
    damaged[8] = 'X';
    ASSERT_TRUE (in.getChildFile ("damaged.wav").replaceWithData (damaged.getData(), damaged.getSize()));

    // An unreadable file: no permission, or (as root, who reads anything) a link to nowhere.
    const auto unreadable = in.getChildFile ("unreadable.wav");
    if (geteuid() == 0)
        ASSERT_TRUE (folder.getChildFile ("gone.wav").createSymbolicLink (unreadable, true));
    else
    {
        writeAudio (unreadable, 2, 48000.0, 100, 16, riff);
        ASSERT_TRUE (unreadable.setReadOnly (true));
        // Read-only still allows reading; mode 0 takes that away too.
        ASSERT_EQ (chmod (unreadable.getFullPathName().toRawUTF8(), 0), 0);
    }
    ASSERT_TRUE (in.getChildFile ("notes.txt").replaceWithText ("not audio"));

    const auto run = render (folder, "in -O out -j 2 --ramp 0:1 --preset Tension");
    // Exit code 1 means the work ran and some of it failed; a command refused before any work
    // gives 2.
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("damaged.wav")) << run.output;
    EXPECT_TRUE (run.output.contains ("unreadable.wav")) << run.output;
    // Five is the three good files and the two bad ones. The text file in the folder is passed
    // over, neither counted nor named.
    EXPECT_TRUE (run.output.contains ("2 of 5 files failed")) << run.output;
    EXPECT_FALSE (run.output.contains ("notes.txt")) << run.output;

    // Only the good outputs, whole: no temporary file, nothing for the bad inputs.
    EXPECT_EQ (everyFile (folder.getChildFile ("out")), juce::StringArray ({ "a.wav", "b.flac", "c.aiff" }));

    // Each equals its single render byte for byte.
    for (const char* name : { "a.wav", "b.flac", "c.aiff" })
    {
        SCOPED_TRACE (name);
        // The same settings without -O and -j, so the comparison shows that running beside other
        // files leaves no mark on the result.
        const auto single = render (folder, juce::String ("in/") + name + " -o single-" + name + " --ramp 0:1 --preset Tension -q");
        ASSERT_EQ (single.exitCode, 0) << single.output;
        const auto batchBytes = bytesOf (folder.getChildFile ("out").getChildFile (name));
        // Guards the comparison below, which two missing files would pass as empty blocks.
        EXPECT_GT (batchBytes.getSize(), 1000u);
        EXPECT_TRUE (batchBytes == bytesOf (folder.getChildFile (juce::String ("single-") + name)));
    }
}

TEST_F (RenderBatchCli, RefusesBeforeAnyWorkWhenAnOutputWouldReplaceAnInput)
{
    writeGoodFiles();
    ASSERT_TRUE (in.getChildFile ("a.wav").createSymbolicLink (folder.getChildFile ("link.wav"), true));
    ASSERT_TRUE (folder.getChildFile ("other").createDirectory());
    writeAudio (folder.getChildFile ("other").getChildFile ("a.wav"), 2, 48000.0, 100, 16, riff);

    const auto before = everyFile (in);
    juce::Array<juce::MemoryBlock> original;
    // Kept in the order of before, so one index serves both the name and its bytes.
    for (const auto& name : before)
        original.add (bytesOf (in.getChildFile (name)));

    struct Row
    {
        const char* args;
        const char* reason;
    };
    // "./in/../in" is the same folder under another spelling, so comparing paths as typed would
    // miss it. With --format flac, a.wav becomes a.flac and is harmless, but b.flac lands on
    // itself. The last two rows collide on out/a.wav, once from different folders and once from
    // the same input given twice.
    const Row rows[] = {
        { "in -O in", "would replace the input" },
        { "in/a.wav in/b.flac -O in/", "would replace the input" },
        { "in/a.wav -O ./in/../in", "would replace the input" },
        { "in/a.wav in/b.flac -O in --format flac", "would replace the input in/b.flac" },
        { "in/a.wav other/a.wav -O out", "would both write" },
        { "in/a.wav in/a.wav -O out", "would both write" },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.args);
        const auto run = render (folder, r.args);
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.contains ("refusing to start")) << run.output;
        EXPECT_TRUE (run.output.contains (r.reason)) << run.output;
        // The rows share one folder, so refusal must come before even the output folder is
        // created.
        EXPECT_FALSE (folder.getChildFile ("out").exists());
        EXPECT_EQ (everyFile (in), before);
        for (int i = 0; i < before.size(); ++i)
            EXPECT_TRUE (bytesOf (in.getChildFile (before[i])) == original[i]) << before[i] << " changed";
    }

    // A folder without -O, or -O naming a file, is refused as well.
    ASSERT_TRUE (folder.getChildFile ("file.txt").replaceWithText ("x"));
    for (auto [args, reason] : { std::pair ("in -o x.wav", "in is a folder: give -O DIR"), std::pair ("in -O file.txt", "is a file, not a folder") })
    {
        const auto run = render (folder, args);
        EXPECT_EQ (run.exitCode, 2) << args;
        EXPECT_TRUE (run.output.contains (reason)) << run.output;
        EXPECT_FALSE (folder.getChildFile ("x.wav").exists());
    }

    // The same folder is fine once the names differ.
    const auto run = render (folder, "in/a.wav -O in --format aiff -q");
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // a.aiff is a new name in the folder: the only AIFF input there is c.aiff.
    EXPECT_TRUE (in.getChildFile ("a.aiff").existsAsFile());
    // Looked up by name because the originals are stored in listing order.
    EXPECT_TRUE (bytesOf (in.getChildFile ("a.wav")) == original[before.indexOf ("a.wav")]);
}

TEST_F (RenderBatchCli, AutomationInBarsRendersTheSameBytesAsTheRampInSeconds)
{
    // Five seconds, so that the latest ramp end in the rows, at 4 s, still falls inside the file.
    writeAudio (in.getChildFile ("loop.wav"), 2, 48000.0, 48000 * 5, 24, riff);
    ASSERT_TRUE (folder.getChildFile ("bars.csv").replaceWithText ("time,amount\nbar 2,0\nbar 3 beat 1,1\n"));
    ASSERT_TRUE (folder.getChildFile ("beats.csv").replaceWithText ("beat 4,0\nbeat 7,1\n"));

    struct Row
    {
        const char* inMusicalTime;
        const char* inSeconds;
    };
    // At 120 bpm a bar of four is 2 s, so bars 2 and 3 start at 2 s and 4 s. In three it is 1.5 s,
    // giving 1.5 s and 3 s; beats 4 and 7 are 3 and 6 beats in, the same places, and so are
    // samples 72000 and 144000 at 48 kHz. At 124 bpm, bar 2 is 240 / 124 s and beat 9 is 480 / 124
    // s, written to 16 digits because a coarser time could alter the bytes.
    const Row rows[] = {
        { "--bpm 120 --automation bars.csv", "--ramp 0:1@2s-4s" },
        { "--bpm 120 --meter 3/4 --automation bars.csv", "--ramp 0:1@1.5s-3s" }, // in 3/4 the bar is three beats
        { "--bpm 120 --meter 3/4 --automation beats.csv", "--ramp 0:1@1.5s-3s" },
        { "--bpm 120 --meter 3/4 --ramp \"0:1@bar 2-bar 3\"", "--ramp 0:1@72000smp-144000smp" },
        { "--bpm 124 --ramp 0:1@bar2-beat9", "--ramp 0:1@1.935483870967742s-3.870967741935484s" },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.inMusicalTime);
        const auto musical = render (folder, juce::String ("in/loop.wav -o musical.wav -q ") + r.inMusicalTime);
        const auto seconds = render (folder, juce::String ("in/loop.wav -o seconds.wav -q ") + r.inSeconds);
        ASSERT_EQ (musical.exitCode, 0) << musical.output;
        ASSERT_EQ (seconds.exitCode, 0) << seconds.output;
        EXPECT_TRUE (bytesOf (folder.getChildFile ("musical.wav")) == bytesOf (folder.getChildFile ("seconds.wav")));
    }

    // A position that cannot be placed fails before any work, named.
    for (const char* args : { "in/loop.wav -o x.wav --ramp 0:1@bar9-bar17", "in/loop.wav -o x.wav --bpm 120 --ramp 0:1@bar9-bra17" })
    {
        const auto run = render (folder, args);
        // The first command lacks a tempo and so fails on 'bar9'; the second has one and fails on
        // the misspelt 'bra17'.
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.contains ("'bar9'") || run.output.contains ("'bra17'")) << run.output;
        EXPECT_FALSE (folder.getChildFile ("x.wav").exists());
    }
    const auto csv = render (folder, "in/loop.wav -o x.wav --automation bars.csv");
    // A bad position inside a file exits with 1, unlike one on the command line, which exits with
    // 2.
    EXPECT_EQ (csv.exitCode, 1) << csv.output;
    EXPECT_TRUE (csv.output.contains ("line 2: time 'bar 2'")) << csv.output;
}

TEST_F (RenderBatchCli, JsonIsOneParsableObjectPerOutputInInputOrder)
{
    writeGoodFiles();
    // Preset to a failure, since renderStdout leaves it alone when the program does not start.
    int exitCode = -1;
    const auto text = renderStdout (folder, "in -O out -j 3 --json --preset Air --amount 0.7", exitCode);
    ASSERT_EQ (exitCode, 0) << text;

    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    // A stray progress line on stdout would break this count. With three jobs the files may finish
    // in any order, yet line i must describe input i.
    ASSERT_EQ (lines.size(), 3) << text;
    const char* names[] = { "a.wav", "b.flac", "c.aiff" };

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (names[i]);
        juce::var report;
        ASSERT_TRUE (juce::JSON::parse (lines[i], report).wasOk()) << lines[i];
        ASSERT_TRUE (report.isObject());
        EXPECT_EQ (report["input"].toString(), juce::String ("in/") + names[i]);
        const auto output = folder.getChildFile ("out").getChildFile (names[i]);
        EXPECT_EQ (report["output"].toString(), juce::String ("out/") + names[i]);
        EXPECT_EQ (report["settings"]["preset"].toString(), "Air");
        // Compared exactly: 0.7 has to survive the command line and the JSON text as the same
        // double.
        EXPECT_EQ ((double) report["settings"]["amount"], 0.7);

        // The figures are the output file's own, measured again here.
        const auto audio = readAudio (output);
        LoudnessMeter meter (audio.channels, audio.rate);
        // Pushes the whole file at once, so the figures must not depend on how the renderer cut
        // the audio into blocks.
        meter.push (audio.samples.getArrayOfReadPointers(), audio.samples.getNumSamples());
        const auto f = meter.getFigures();
        EXPECT_NEAR ((double) report["duration_seconds"], audio.samples.getNumSamples() / audio.rate, 1.0e-6);
        for (auto [key, value] : { std::pair ("integrated_lufs", f.integratedLufs), std::pair ("max_short_term_lufs", f.maxShortTermLufs),
                                   std::pair ("sample_peak_dbfs", f.samplePeakDb), std::pair ("true_peak_dbtp", f.truePeakDb) })
        {
            // A missing key reads as void and a number without a decimal point as an integer; both
            // fail here.
            ASSERT_TRUE (report[key].isDouble()) << key;
            EXPECT_NEAR ((double) report[key], value, 0.02) << key; // the file is 16 or 24 bits, the report measured floats
        }
        // JSON null parses to void, so a report may go without a loudness range; the four figures
        // above may not.
        EXPECT_TRUE (report["loudness_range_lu"].isDouble() || report["loudness_range_lu"].isVoid());
    }
}

TEST_F (RenderBatchCli, ThePresetSheetShowsEightLabelledPanelsAndWritesNoAudio)
{
    writeAudio (in.getChildFile ("loop.wav"), 2, 48000.0, 48000 * 4, 24, riff);
    const auto run = render (folder, "in/loop.wav --compare-presets sheet.png -j 2");
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The sheet is the only new entry, so the presets' audio left no file behind, hidden ones
    // included.
    EXPECT_EQ (everyFile (folder), juce::StringArray ({ "in", "sheet.png" }));
    EXPECT_EQ (everyFile (in), juce::StringArray ({ "loop.wav" }));

    const auto sheet = juce::ImageFileFormat::loadFrom (folder.getChildFile ("sheet.png"));
    ASSERT_TRUE (sheet.isValid());
    EXPECT_EQ (sheet.getWidth(), 1600);
    // A 64-pixel heading above four rows of 400, with two columns of 800 making up the width.
    EXPECT_EQ (sheet.getHeight(), 64 + 4 * 400);

    // Each panel: a title and figures in light text above a plot that is not one flat colour.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        // Panels fill row by row: panel 5 is in column 1 of row 2, so x0 = 800 and y0 = 64 + 2 x
        // 400 = 864.
        const int x0 = (i % 2) * 800, y0 = 64 + (i / 2) * 400;
        int bright = 0;
        for (int y = y0 + 8; y < y0 + 46; ++y)
            for (int x = x0 + 56; x < x0 + 500; ++x)
                bright += sheet.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        // The strip is 444 x 38 = 16872 pixels, so just over 1% must be light: enough to prove
        // text is there without tying the test to a font.
        EXPECT_GT (bright, 200);

        std::set<juce::uint32> colours;
        // A coarse grid of 43 x 63 points is enough to tell a drawn plot from a plain fill.
        for (int y = y0 + 60; y < y0 + 360; y += 7)
            for (int x = x0 + 60; x < x0 + 750; x += 11)
                colours.insert (sheet.getPixelAt (x, y).getARGB());
        EXPECT_GT (colours.size(), 20u);
    }

    // Set the variable to an absolute path to keep a copy for viewing. The copy's result is not
    // checked, so it cannot fail the test.
    if (auto* keep = std::getenv ("VEXO_KEEP_SHEET"))
        folder.getChildFile ("sheet.png").copyFileTo (juce::File (keep));

    const auto refused = render (folder, "in/loop.wav --compare-presets sheet2.png -o x.wav");
    // A sheet and an audio output cannot be asked for together, and the refusal comes before the
    // sheet is written.
    EXPECT_EQ (refused.exitCode, 2);
    EXPECT_FALSE (folder.getChildFile ("sheet2.png").exists());
}
