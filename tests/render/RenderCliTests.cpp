// vexo1-render as a user runs it: exit status, one-line errors, no partial output, bad inputs.

#include "ProductInfo.h"
#include "RenderAudioFiles.h"
#include "RenderTestSupport.h"
#include "support/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

// Runs the renderer as a child process in a temporary folder and judges it by what a user sees:
// exit status, printed text and the files left behind. Most tests go through render, which takes
// an argument list; the two that need a special setting for the child start it themselves, one
// through bash and one with posix_spawn. The fixture puts stereo.wav in the folder before each
// test. Tests that expect a failure list the folder before and after the run, so a stray temporary
// file shows up as a difference.
extern char** environ;

namespace
{
    using RenderTestSupport::Run;
    using namespace RenderAudioFiles;

    Run render (const juce::File& folder, const juce::StringArray& args)
    {
        return RenderTestSupport::runRenderer (folder, args, 60000);
    }

    // Each channel is shifted by one radian, so left and right hold different samples, and the 0.4
    // peak stays well below full scale.
    float tone (int channel, int index) { return 0.4f * std::sin (0.05f * (float) index + (float) channel); }

    bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (ch, i)))
                    return false;
        return true;
    }

    class RenderCli : public testing::Test
    {
    protected:
        TestSupport::TemporaryFolder temporary;
        // Declared after temporary because members are initialised in that order and this one
        // copies from it.
        const juce::File folder = temporary.folder;

        // A fatal failure here makes GoogleTest skip the test body. The 24-bit depth matters: the
        // bit-depth test expects it back when no option is given.
        void SetUp() override
        {
            ASSERT_TRUE (folder.isDirectory());
            writeAudio (folder.getChildFile ("stereo.wav"), 2, 48000.0, 4800, 24, tone);
        }

        juce::StringArray filesInFolder() const { return TestSupport::fileNamesIn (folder); }
    };
}

TEST_F (RenderCli, FailsWithOneLineAndLeavesNoOutput)
{
    folder.getChildFile ("notes.wav").replaceWithText ("not audio at all");
    folder.getChildFile ("bad.csv").replaceWithText ("time,amount\n0,0\n1,2\n");
    folder.getChildFile ("junk.state").replaceWithText ("<PARAMETERS/>");
    writeAudio (folder.getChildFile ("three.wav"), 3, 48000.0, 100, 16, tone);
    writeAudio (folder.getChildFile ("slow.wav"), 2, 4000.0, 100, 16, tone);
    // Taken after all the bad inputs are written, so that only what the renderer adds can differ.
    const auto before = filesInFolder();
    // Kept in a local because the table below stores a bare pointer into this string's text.
    const auto notOurs = "not a " + juce::String (ProductInfo::productName) + " state blob";

    struct Row
    {
        const char* args;
        int exitCode;
        const char* message;
    };
    // In these rows status 2 marks a bad option value or a missing output, and 1 marks trouble
    // with the input, the output or a file that an option names. The /proc rows fail even for
    // root, whom a folder without write permission would not stop.
    const Row rows[] = {
        { "missing.wav -o out.wav", 1, "cannot open missing.wav: no such file" },
        { "notes.wav -o out.wav", 1, "cannot read notes.wav: not a WAV, AIFF or FLAC file, or damaged" },
        { "stereo.wav -o out.mp3", 1, "unknown output format \".mp3\"" },
        { "stereo.wav -o out", 1, "unknown output format" },
        { "stereo.wav -o out.wav --preset Loudest", 2, "unknown preset \"Loudest\" (valid: \"Signature\"" },
        { "stereo.wav -o out.wav --amount 2", 2, "amount 2 is out of range 0..1" },
        { "stereo.wav -o out.wav --amount x", 2, "amount 'x' is not a number" },
        { "stereo.wav -o out.wav --automation bad.csv", 1, "bad.csv: line 3: amount 2 is out of range 0..1" },
        { "stereo.wav -o out.wav --automation none.csv", 1, "cannot read automation none.csv: no such file" },
        { "stereo.wav -o /proc/vexo1-out.wav", 1, "cannot write /proc/vexo1-out.wav" },
        { "stereo.wav -o nowhere/out.wav", 1, "no such folder" },
        { "stereo.wav -o out.wav --png /proc/vexo1.png", 1, "cannot write /proc/vexo1.png" },
        { "three.wav -o out.wav", 1, "3 channels (mono or stereo only)" },
        { "slow.wav -o out.wav", 1, "sample rate 4000 Hz is outside 8000..384000 Hz" },
        { "stereo.wav -o out.flac --bits 32", 1, "FLAC file cannot store 32-bit float samples; use --bits 16 or 24" },
        { "stereo.wav -o out.wav --mono-out", 1, "--mono-out needs a mono input" },
        { "stereo.wav -o out.wav --state junk.state", 1, notOurs.toRawUTF8() },
        { "stereo.wav -o out.wav --state none.state", 1, "cannot read state none.state" },
        { "stereo.wav", 2, "no output" },
    };

    for (const auto& r : rows)
    {
        // No quote character is passed, so a value in this table cannot contain a space.
        const auto run = render (folder, juce::StringArray::fromTokens (r.args, " ", ""));
        SCOPED_TRACE (r.args);
        EXPECT_EQ (run.exitCode, r.exitCode) << run.output;
        EXPECT_TRUE (run.output.startsWith ("vexo1-render: ")) << run.output;
        EXPECT_TRUE (run.output.contains (r.message)) << run.output;
        // After the final newline is trimmed, any newline left would mean a second line of output.
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << run.output;
        EXPECT_EQ (filesInFolder(), before) << "left " << filesInFolder().joinIntoString (" ");
    }
}

TEST_F (RenderCli, RefusesToOverwriteItsInputByAnyName)
{
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("stereo.wav").createSymbolicLink (folder.getChildFile ("link.wav"), true));
    // A hard link is a second name for the same file, and resolving paths does not reveal that;
    // the two names agree only in what the file system reports about the file itself, such as its
    // inode.
    ASSERT_EQ (link (folder.getChildFile ("stereo.wav").getFullPathName().toRawUTF8(),
                     folder.getChildFile ("hard.wav").getFullPathName().toRawUTF8()),
               0);
    juce::MemoryBlock original;
    ASSERT_TRUE (folder.getChildFile ("stereo.wav").loadFileAsData (original));
    const auto before = filesInFolder();

    const auto absolute = folder.getChildFile ("stereo.wav").getFullPathName();
    // The rows go from other spellings of the same path, through a symbolic link on either side
    // and a hard link, to the files written by --png and --save-state. Those last two name a
    // harmless -o, so the refusal has to cover every output of the run, and out.wav must not
    // appear either.
    const juce::String rows[] = {
        "stereo.wav -o stereo.wav --amount 1",
        "stereo.wav -o ./stereo.wav --amount 1",
        "stereo.wav -o sub/../stereo.wav",
        "stereo.wav -o " + absolute,
        "stereo.wav -o link.wav",
        "link.wav -o stereo.wav",
        "stereo.wav -o hard.wav",
        "stereo.wav -o out.wav --png stereo.wav",
        "stereo.wav -o out.wav --save-state stereo.wav",
    };

    for (const auto& args : rows)
    {
        SCOPED_TRACE (args);
        const auto run = render (folder, juce::StringArray::fromTokens (args, " ", ""));
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.startsWith ("vexo1-render: cannot write ")) << run.output;
        EXPECT_TRUE (run.output.contains ("it is the input file")) << run.output;
        EXPECT_EQ (filesInFolder(), before) << "left " << filesInFolder().joinIntoString (" ");

        juce::MemoryBlock now;
        ASSERT_TRUE (folder.getChildFile ("stereo.wav").loadFileAsData (now));
        // The folder listing shows names only, so an input truncated or rewritten in place would
        // pass it; comparing the bytes catches that.
        EXPECT_TRUE (now == original) << "the input changed";
    }
}

TEST_F (RenderCli, RendersAwkwardInputsWithoutFailing)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Row
    {
        const char* name;
        int channels;
        double rate;
        int length;
        int bits;
        Generator sample;
        const char* extraArgs;
        int outChannels;
    };

    // The rows cover no frames, a single frame, the lowest and highest accepted rates, mono with
    // and without --mono-out, and a tail after an empty input. In nan.wav, samples 3, 10, 17 and
    // so on are NaN, in both channels.
    const Row rows[] = {
        { "empty.wav", 2, 48000.0, 0, 16, tone, "", 2 },
        { "one.wav", 2, 48000.0, 1, 24, tone, "", 2 },
        { "low.wav", 2, 8000.0, 8000, 16, tone, "", 2 },
        { "high.wav", 2, 384000.0, 38400, 24, tone, "", 2 },
        { "mono.wav", 1, 44100.0, 4410, 16, tone, "", 2 },
        { "mono-kept.wav", 1, 44100.0, 4410, 16, tone, "--mono-out", 1 },
        { "nan.wav", 2, 48000.0, 4800, 32, [nan] (int, int i) { return i % 7 == 3 ? nan : tone (0, i); }, "", 2 },
        { "empty-tail.wav", 1, 22050.0, 0, 16, tone, "--tail", 2 },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto in = folder.getChildFile (r.name);
        writeAudio (in, r.channels, r.rate, r.length, r.bits, r.sample);

        // Each row writes the same out.wav and out.png, so from the second row on the renderer
        // also has to replace existing outputs. With -q a successful run prints nothing.
        juce::StringArray args { r.name, "-o", "out.wav", "--amount", "1", "--png", "out.png", "-q" };
        args.addTokens (r.extraArgs, " ", "");
        args.removeEmptyStrings();
        const auto run = render (folder, args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.output, "");

        const auto out = readAudio (folder.getChildFile ("out.wav"));
        const bool tail = juce::String (r.extraArgs).contains ("--tail");
        EXPECT_EQ (out.channels, r.outChannels);
        EXPECT_EQ (out.rate, r.rate);
        EXPECT_EQ (out.bits, r.bits);
        // The tail adds 1.4 seconds, rounded up to whole frames. For empty-tail.wav that is 0 +
        // 1.4 * 22050 = 30870 frames.
        EXPECT_EQ (out.samples.getNumSamples(), r.length + (tail ? (int) std::ceil (1.4 * r.rate) : 0));
        // NaN samples in the input must not reach the output or linger in the effect's state.
        EXPECT_TRUE (allFinite (out.samples));

        const auto png = juce::ImageFileFormat::loadFrom (folder.getChildFile ("out.png"));
        // The picture has the same size whatever the input length, even with no frames to draw.
        EXPECT_EQ (png.getWidth(), 1280);
        EXPECT_EQ (png.getHeight(), 720);
    }
}

TEST_F (RenderCli, ChoosesTheBitDepthFromTheInputOrTheOption)
{
    writeAudio (folder.getChildFile ("float.wav"), 2, 48000.0, 480, 32, tone);

    struct Row
    {
        const char* args;
        int bits;
    };
    // The order matters: the seventh row reads the 16-bit out.flac of the fifth, and the eighth
    // reads the again.aiff of the seventh. A float input falls back to 24 bits for FLAC and AIFF
    // when no depth is asked for, whereas an explicit --bits 32 for FLAC is refused.
    for (const Row& r : { Row { "stereo.wav -o out.wav", 24 }, Row { "float.wav -o out.wav", 32 },
                          Row { "float.wav -o out.flac", 24 }, Row { "float.wav -o out.aiff", 24 },
                          Row { "stereo.wav -o out.flac -b 16", 16 }, Row { "stereo.wav -o out.wav --bits 32", 32 },
                          Row { "out.flac -o again.aiff", 16 }, Row { "again.aiff -o again.flac", 16 } })
    {
        const auto args = juce::StringArray::fromTokens (r.args, " ", "");
        const auto run = render (folder, args);
        ASSERT_EQ (run.exitCode, 0) << r.args << ": " << run.output;
        // Each row starts with the input, -o and the output, which makes args[2] the file to read
        // back.
        EXPECT_EQ (readAudio (folder.getChildFile (args[2])).bits, r.bits) << r.args;
    }
}

TEST_F (RenderCli, SavedStateRendersLikeTheOptionsItCameFrom)
{
    const auto withOptions = render (folder, { "stereo.wav", "-o", "a.wav", "--preset", "Sub Rise", "--mode", "soft", "--amount", "0.6", "--save-state", "sub.vexo1" });
    ASSERT_EQ (withOptions.exitCode, 0) << withOptions.output;
    ASSERT_TRUE (folder.getChildFile ("sub.vexo1").existsAsFile());

    // Only the state is given here, so preset, mode and amount can come from nowhere else.
    const auto fromState = render (folder, { "stereo.wav", "-o", "b.wav", "--state", "sub.vexo1" });
    ASSERT_EQ (fromState.exitCode, 0) << fromState.output;

    // And a state written without rendering anything.
    const auto stateOnly = render (folder, { "--preset", "sub rise", "--mode", "Soft", "--amount", "0.6", "--save-state", "only.vexo1" });
    // The names are spelt in another case than in the first run, and the samples must still agree.
    ASSERT_EQ (stateOnly.exitCode, 0) << stateOnly.output;
    ASSERT_EQ (render (folder, { "stereo.wav", "-o", "c.wav", "--state", "only.vexo1" }).exitCode, 0);

    const auto a = readAudio (folder.getChildFile ("a.wav"));
    for (const char* name : { "b.wav", "c.wav" })
    {
        const auto other = readAudio (folder.getChildFile (name));
        // Checked first because the loop below takes its bound from a and would otherwise read
        // past the end of a shorter file.
        ASSERT_EQ (other.samples.getNumSamples(), a.samples.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.samples.getNumSamples(); ++i)
                ASSERT_EQ (other.samples.getSample (ch, i), a.samples.getSample (ch, i)) << name << " ch " << ch << " sample " << i;
    }

    // The amount really did something, so the comparison means something.
    const auto input = readAudio (folder.getChildFile ("stereo.wav"));
    double difference = 0.0;
    for (int i = 0; i < input.samples.getNumSamples(); ++i)
        difference += std::abs (a.samples.getSample (0, i) - input.samples.getSample (0, i));
    // A 24-bit step is about 1.2e-7, so rounding alone would add up to less than 0.001 over 4800
    // samples; a sum above 1.0 needs a real change.
    EXPECT_GT (difference, 1.0);
}

TEST_F (RenderCli, AnswersHelpVersionAndPresetList)
{
    // Must outlive the table below, which keeps only a pointer to its text.
    const auto versionLine = juce::String ("vexo1-render ") + ProductInfo::versionText;
    struct Row
    {
        const char* arg;
        const char* text;
    };
    for (const Row& r : { Row { "--version", versionLine.toRawUTF8() }, Row { "--help", "usage: vexo1-render" },
                          Row { "--list-presets", "Top End     High-focused, airy lift." } })
    {
        const auto run = render (folder, { r.arg });
        EXPECT_EQ (run.exitCode, 0) << r.arg;
        EXPECT_TRUE (run.output.contains (r.text)) << run.output;
    }
}

TEST_F (RenderCli, WriteFailurePartWayStopsAndLeavesNothing)
{
    // The file-size limit makes the disk refuse the output part-way, as a full disk would
    // (with SIGXFSZ ignored, a write past the limit fails instead of killing the process).
    writeEndlessWav (folder.getChildFile ("long.wav"));
    const auto before = filesInFolder();

    // The word bash after the script becomes $0 and the folder $1; after the shift, "$@" is the
    // renderer with its arguments. bash counts ulimit -f in units of 1024 bytes, so 256 allows
    // 262144 bytes per file. exec replaces the shell, which makes the exit status the renderer's
    // own, and both the limit and the ignored signal carry over to it.
    juce::StringArray command { "/bin/bash", "-c", "trap '' XFSZ; ulimit -f 256; cd \"$1\" && shift && exec \"$@\"", "bash",
                                folder.getFullPathName(), VEXO_RENDER_BINARY, "long.wav", "-o", "out.wav", "--amount", "1", "--png", "out.png" };
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command));
    // Reads until the child closes its output; waiting first could block a child that fills the
    // pipe.
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (60000)) << "hung";

    EXPECT_EQ (process.getExitCode(), 1u) << output;
    // The message gives the full path although the command line said only out.wav.
    EXPECT_EQ (output.trimEnd(), "vexo1-render: cannot write " + folder.getChildFile ("out.wav").getFullPathName() + ": the disk refused the data");
    EXPECT_EQ (filesInFolder(), before) << "left " << filesInFolder().joinIntoString (" ");
}

TEST_F (RenderCli, CtrlCPartWayStopsAndLeavesNothing)
{
    using namespace std::chrono_literals;
    writeEndlessWav (folder.getChildFile ("long.wav"));
    const auto before = filesInFolder();
    // Placed beside the folder, not in it: a file inside would change the listing, end the wait
    // for a temporary output too early and count as a leftover.
    const auto errors = folder.getSiblingFile (folder.getFileName() + "-stderr.txt");

    const std::string binary = VEXO_RENDER_BINARY;
    std::vector<std::string> args { binary, folder.getChildFile ("long.wav").getFullPathName().toStdString(),
                                    "-o", folder.getChildFile ("out.wav").getFullPathName().toStdString(),
                                    "--amount", "1", "--png", folder.getChildFile ("out.png").getFullPathName().toStdString() };
    // posix_spawn wants an array of writable pointers that ends in a null. They point into the
    // strings of args, which must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    // The child gets SIGINT as from a terminal: default handling and nothing blocked to start with.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init (&files);
    posix_spawn_file_actions_addopen (&files, STDERR_FILENO, errors.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, interrupt;
    sigemptyset (&none);
    sigemptyset (&interrupt);
    sigaddset (&interrupt, SIGINT);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &interrupt);
    // The mask and the default actions take effect only when these flags are set. Otherwise the
    // child would inherit this process's settings, and an ignored SIGINT stays ignored across
    // exec.
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // Returns an error number instead of setting errno. The file actions and attributes are
    // destroyed before the result is checked, so a failed start does not leak them.
    const int spawned = posix_spawn (&pid, binary.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&files);
    posix_spawnattr_destroy (&attributes);
    ASSERT_EQ (spawned, 0);

    // Once its temporary output exists the render has caught Ctrl-C and is under way.
    for (int i = 0; i < 3000 && filesInFolder() == before; ++i)
        std::this_thread::sleep_for (10ms);
    // Listed again because the loop also ends when its 30 s run out. The signal is sent in either
    // case, so that an endless render does not outlive the test.
    const bool started = filesInFolder() != before;
    kill (pid, SIGINT);

    int status = 0;
    bool ended = false;
    for (int i = 0; i < 3000 && ! ended; ++i)
    {
        // With WNOHANG waitpid returns 0 while the child still runs and its pid once it has ended,
        // which is also when status is filled in.
        ended = waitpid (pid, &status, WNOHANG) == pid;
        if (! ended)
            std::this_thread::sleep_for (10ms);
    }
    if (! ended)
    {
        // SIGKILL cannot be caught, so the blocking waitpid after it returns and no zombie is
        // left.
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
    }
    const auto message = errors.loadFileAsString();
    // Deleted before the assertions, since a failing one leaves the test at once and the temporary
    // folder does not cover this file.
    errors.deleteFile();

    ASSERT_TRUE (started) << "no temporary output appeared";
    ASSERT_TRUE (ended) << "hung after Ctrl-C";
    // A child killed by SIGINT would fail here: the renderer has to catch the signal, clean up and
    // exit by itself with 130, which is 128 plus the signal number 2.
    ASSERT_TRUE (WIFEXITED (status)) << "ended by a signal";
    EXPECT_EQ (WEXITSTATUS (status), 130);
    EXPECT_EQ (message, "vexo1-render: interrupted\n");
    EXPECT_EQ (filesInFolder(), before) << "left " << filesInFolder().joinIntoString (" ");
}
