// The Standalone on JACK, as a Linux studio runs it: a dummy-driver server of the test's own
// (not realtime, a name no one else uses), the Standalone on the private X display, and the
// test's own client playing a known signal into "Vexo1:in_1" and "Vexo1:in_2" and recording
// "Vexo1:out_1" and "Vexo1:out_2". At amount 0 every sample comes back bit for bit, a routing
// delay later; at amount 1 nothing rises above the -0.3 dBFS ceiling.
// With VEXO_JACK_SERVER=pipewire (and the process under pw-jack, so that every client takes
// PipeWire's JACK library) the server is a PipeWire daemon of the test's own instead, on a private
// runtime folder.

#include "JackProbe.h"
#include "LaunchedApp.h"
#include "XDesktop.h"

#include "support/PollUntil.h"

#include "ProductInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
    constexpr int sampleRate = 48000;
    constexpr int period = 512;
    constexpr size_t recordFrames = 3 * sampleRate;
    /** Routing delays looked for: up to a few of the server's periods. */
    constexpr size_t maxDelay = 8 * period;

    bool haveTool (const char* tool) { return XDesktop::run ({ "sh", "-c", juce::String ("command -v ") + tool }).getSize() > 0; }

    /** The test's client, under a name of this process alone: JACK names a client's socket by its
        name and user, whatever its server, so another test's client of the same name at the
        same moment would take it. */
    std::string probeName() { return "vexo-test-probe-" + std::to_string (getpid()); }

    bool underPipeWire() { return juce::SystemStats::getEnvironmentVariable ("VEXO_JACK_SERVER", {}) == "pipewire"; }

    /** A JACK server with the dummy driver, under a name of its own that the whole process uses.
        Synchronous (-S), with a long client time-out: each cycle waits for every client to
        finish, so a client that a busy machine delays is read late rather than half-written.
        Under PipeWire: its daemon on a runtime folder of the test's own (its JACK clients find
        it there, not by a server name), driven by its own dummy driver with no device at all. */
    struct DummyJackServer
    {
        DummyJackServer()
            : name ("vexo-jack-" + juce::String ((int) getpid()))
        {
            setenv ("JACK_NO_START_SERVER", "1", 1);
            setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
            if (underPipeWire())
            {
                runtime.getFile().createDirectory();
                setenv ("XDG_RUNTIME_DIR", runtime.getFile().getFullPathName().toRawUTF8(), 1);
                unsetenv ("JACK_DEFAULT_SERVER");
                jackd = std::make_unique<LaunchedApp> (juce::StringArray { "pipewire" });
                TestSupport::pollUntil ([this] { return runtime.getFile().getChildFile ("pipewire-0").exists(); }, 10000);
            }
            else
            {
                setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
                jackd = std::make_unique<LaunchedApp> (juce::StringArray { "jackd", "-n", name, "--no-realtime", "-S", "-t", "10000", "-d",
                                                                           "dummy", "-r", juce::String (sampleRate), "-p", juce::String (period) });
            }
            XDesktop::run ({ "jack_wait", "-w", "-t", "10" }, 12000);
        }

        // A server that has to be killed leaves its name in JACK's registry of servers, which
        // holds only eight: it is stopped while its clients are still there, so that it tells
        // them and leaves cleanly (a client that vanishes mid-cycle holds up a synchronous server).
        ~DummyJackServer()
        {
            stop();
            runtime.getFile().deleteRecursively();
        }
        bool stop() { return jackd->stop (15000); }

        bool isRunning() const { return jackd->isRunning(); }

        juce::String name;
        juce::TemporaryFile runtime;
        std::unique_ptr<LaunchedApp> jackd;
    };

    /** The Standalone's settings as it keeps them in ~/.config: JACK chosen, and a saved state. */
    void writeSettings (const juce::File& home, const juce::MemoryBlock& state)
    {
        juce::PropertiesFile settings (home.getChildFile (".config/Vexo1.settings"), {});
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioOutputDeviceName", "system");
        setup.setAttribute ("audioInputDeviceName", "system");
        setup.setAttribute ("audioDeviceInChans", "11");
        setup.setAttribute ("audioDeviceOutChans", "11");
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("filterState", state.toBase64Encoding());
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    /** A state blob with the amount at 1, as the renderer saves it. */
    juce::MemoryBlock stateAtFullAmount (const juce::File& folder)
    {
        const auto file = folder.getChildFile ("full.vexo1");
        XDesktop::run ({ VEXO_RENDER_TOOL, "--amount", "1", "--save-state", file.getFullPathName() }, 30000);
        juce::MemoryBlock blob;
        file.loadFileAsData (blob);
        return blob;
    }

    /** The Standalone running on a server of its own with the test's client wired around it. */
    struct Session
    {
        explicit Session (float amplitudeToPlay, const std::function<void (const juce::File&)>& prepareHome = {})
            : amplitude (amplitudeToPlay)
        {
            if (! server.isRunning())
                return;

            home.createDirectory();
            if (prepareHome)
                prepareHome (home);

            // HOME given again after the launcher's own: the prepared one wins.
            app = std::make_unique<LaunchedApp> (juce::StringArray { "env", "HOME=" + home.getFullPathName(), VEXO_STANDALONE_APP });
            probe = std::make_unique<JackProbe> (probeName(), amplitude, recordFrames);
        }

        ~Session()
        {
            // Our client first, then the server, which the Standalone outlives.
            probe.reset();
            server.stop();
            app.reset();
            home.deleteRecursively();
        }

        /** Finds the Standalone's ports by name, wires them and records once the signal comes
            back through it. The time-outs only end a wait that would never end. */
        ::testing::AssertionResult record()
        {
            if (! server.isRunning())
                return ::testing::AssertionFailure() << "the JACK server did not start";

            // Our client on the server, opened again if the server did not take it at first.
            if (! TestSupport::pollUntil ([this] {
                    if (probe == nullptr || ! probe->isOpen())
                        probe = std::make_unique<JackProbe> (probeName(), amplitude, recordFrames);
                    return probe->isOpen(); },
                                          20000))
                return ::testing::AssertionFailure() << "the test's client cannot reach the server";

            for (auto* port : { "Vexo1:in_1", "Vexo1:in_2", "Vexo1:out_1", "Vexo1:out_2" })
                if (! probe->waitForPort (port, 20000))
                    return ::testing::AssertionFailure() << "no port " << port << (app->isRunning() ? "" : " (the Standalone has exited)")
                                                         << "\nthe server's ports:\n"
                                                         << probe->portNames() << "the Standalone printed:\n"
                                                         << app->output() << "\nthe server printed:\n"
                                                         << server.jackd->output();

            // Wired, and wired again whenever a connection is gone (the Standalone may register
            // its ports anew while its device starts), until the signal comes back through it.
            const auto wiredAndHeard = [this] {
                for (int c = 0; c < 2; ++c)
                {
                    const auto in = "Vexo1:in_" + std::to_string (c + 1), out = "Vexo1:out_" + std::to_string (c + 1);
                    if (! probe->feeds (c, in) && ! probe->feed (c, in))
                        return false;
                    if (! probe->recordsFrom (out, c) && ! probe->recordFrom (out, c))
                        return false;
                }
                return probe->hasHeardSomething();
            };
            if (! probe->waitUntil (wiredAndHeard, 20000))
                return ::testing::AssertionFailure() << "the signal never came back through the Standalone's ports";

            armedAt = probe->arm();
            if (! probe->waitForRecording (20000))
                return ::testing::AssertionFailure() << "the recording did not fill";
            return ::testing::AssertionSuccess();
        }

        /** The delay after which the recording starts to equal the signal on a channel, if any. */
        std::optional<size_t> routingDelay (int channel) const
        {
            const auto& got = probe->recorded (channel);
            for (size_t delay = 0; delay <= maxDelay; ++delay)
            {
                bool same = true;
                for (size_t k = maxDelay; k < maxDelay + 64 && same; ++k)
                    same = got[k] == probe->signal (channel, armedAt + k - delay);
                if (same)
                    return delay;
            }
            return std::nullopt;
        }

        float amplitude;
        DummyJackServer server;
        juce::File home { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexo-jack-home-" + juce::String ((int) getpid()), "", false) };
        std::unique_ptr<LaunchedApp> app;
        std::unique_ptr<JackProbe> probe;
        size_t armedAt = 0;
    };

    /** The JACK tool missing on this machine, if any. */
    juce::String missingJackTool()
    {
        for (auto* tool : { underPipeWire() ? "pipewire" : "jackd", "jack_wait" })
            if (! haveTool (tool))
                return tool;
        return {};
    }
}

TEST (StandaloneJack, onItsFirstStartItChoosesTheRunningServerAndPassesAmountZeroBitForBit)
{
    if (const auto missing = missingJackTool(); missing.isNotEmpty())
        GTEST_SKIP() << "missing " << missing;

    // No settings at all: the first start finds the server and takes JACK, with the input open.
    Session session (0.5f);
    std::cout << "JACK library " << jack_get_version_string() << "\n";
    ASSERT_TRUE (session.record());
    ASSERT_EQ (session.probe->getSampleRate(), (jack_nframes_t) sampleRate);

    const auto window = XDesktop::waitForWindow (ProductInfo::productName, 5000);
    if (window.isNotEmpty())
        XDesktop::save (XDesktop::capture().getClippedImage (XDesktop::geometryOf (window)).createCopy(), "standalone-jack");

    for (int c = 0; c < 2; ++c)
    {
        const auto delay = session.routingDelay (c);
        ASSERT_TRUE (delay.has_value()) << "channel " << c << ": the recording never equals the signal (input muted, or changed)";

        const auto& got = session.probe->recorded (c);
        size_t differing = 0, firstDiffering = 0;
        for (size_t k = *delay; k < got.size(); ++k)
        {
            const float expected = session.probe->signal (c, session.armedAt + k - *delay);
            if (std::memcmp (&got[k], &expected, sizeof (float)) != 0 && differing++ == 0)
                firstDiffering = k;
        }
        EXPECT_EQ (differing, 0u) << "channel " << c << ", delay " << *delay << " frames: first difference at frame " << firstDiffering
                                  << " of " << got.size();
    }
}

TEST (StandaloneJack, atAmountOneFromItsSavedSettingsTheOutputStaysUnderTheCeiling)
{
    if (const auto missing = missingJackTool(); missing.isNotEmpty())
        GTEST_SKIP() << "missing " << missing;

    juce::TemporaryFile scratch;
    scratch.getFile().createDirectory();
    const auto state = stateAtFullAmount (scratch.getFile());
    ASSERT_GT (state.getSize(), 0u) << "the renderer saved no state";
    scratch.getFile().deleteRecursively();

    // Full-scale noise into the effect at full amount.
    Session session (1.0f, [&state] (const juce::File& home) { writeSettings (home, state); });
    ASSERT_TRUE (session.record());

    const float ceiling = std::pow (10.0f, -0.3f / 20.0f);
    for (int c = 0; c < 2; ++c)
    {
        const auto& got = session.probe->recorded (c);
        float peak = 0.0f;
        double energy = 0.0;
        size_t over = 0, firstOver = 0;
        for (size_t k = 0; k < got.size(); ++k)
        {
            const float x = got[k];
            peak = std::max (peak, std::abs (x));
            energy += (double) x * x;
            if (std::abs (x) > ceiling && over++ == 0)
                firstOver = k;
        }
        const auto rms = std::sqrt (energy / (double) got.size());
        EXPECT_LE (peak, ceiling) << "channel " << c << ": " << over << " samples over the ceiling, the first at frame " << firstOver
                                  << " of " << got.size();
        EXPECT_GT (rms, 0.05) << "channel " << c << ": the effect's output is (nearly) silent";
        EXPECT_FALSE (session.routingDelay (c).has_value()) << "channel " << c << ": at amount 1 the signal came back unchanged";
    }
}
