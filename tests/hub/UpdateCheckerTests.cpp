// The update check against servers started here on 127.0.0.1: good and bad manifests, failing,
// slow, endless and silent servers, a redirect, a self-signed HTTPS server, the retry schedule,
// an owner closed mid-request, and the browser launch of the download address.

#include "HubTestSupport.h"
#include "support/LoopbackServer.h"

#include "hub/UpdateChecker.h"
#include "ProductInfo.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/TestClock.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
    const PluginUpdateInfo::Site site { "https://kelmar.audio", { "kelmar.audio", "www.kelmar.audio" } };
    constexpr double startTimeMs = 1800000000000.0;

    UpdateChecker::Config configFor (const juce::String& manifestUrl, const TestClock& clock, int budgetMs)
    {
        UpdateChecker::Config config;
        config.manifestUrl = manifestUrl;
        config.site = site;
        config.versionText = "1.0.60 Beta";
        config.connectTimeoutMs = budgetMs;
        config.readBudgetMs = budgetMs;
        config.clock = clock.reader();
        return config;
    }

    /** Runs the message loop until the check is over (the time-out only ends a hang). With
        stepMs, the checker's clock moves on by that much at every pass, so a read budget is spent
        at the next look whatever the server does; without, it stands still and only the server,
        the transport or the owner can end the check. */
    bool waitForResult (const UpdateChecker& checker, TestClock& clock, double stepMs = 0.0)
    {
        return TestSupport::pollUntil ([&] { return ! checker.isRunning(); }, 30000, [&] {
            clock.advance (stepMs);
            TestSupport::dispatchMessages(); });
    }

    struct Outcome
    {
        bool done = false;
        bool available = false;
        juce::String url;
        int failures = 0;
        double nextCheckMs = 0;
        double resultAtMs = 0; // the checker's clock when the result came
        int stateChanges = 0;
    };

    /** One check from start to its result on the message thread; stepMs as waitForResult. */
    Outcome checkOnce (const juce::String& manifestUrl, int budgetMs = 1000, double stepMs = 0.0)
    {
        TestClock clock (startTimeMs);
        UpdateChecker checker (configFor (manifestUrl, clock, budgetMs));
        Outcome outcome;
        checker.onStateChanged = [&outcome, &clock] {
            ++outcome.stateChanges;
            outcome.resultAtMs = clock.now();
        };

        checker.checkNow();
        EXPECT_TRUE (checker.isRunning());
        EXPECT_TRUE (waitForResult (checker, clock, stepMs));

        outcome.done = checker.isDone();
        outcome.available = checker.isUpdateAvailable();
        outcome.url = checker.getDownloadUrl();
        outcome.failures = checker.getFailureCount();
        outcome.nextCheckMs = checker.getNextCheckMs();
        return outcome;
    }

    Outcome checkAgainst (LoopbackServer::Handler handler, int budgetMs = 1000, double stepMs = 0.0)
    {
        LoopbackServer server (std::move (handler));
        return checkOnce (server.url(), budgetMs, stepMs);
    }

    void expectFailure (const Outcome& outcome, const char* what)
    {
        EXPECT_FALSE (outcome.done) << what;
        EXPECT_FALSE (outcome.available) << what;
        EXPECT_EQ (outcome.failures, 1) << what;
        EXPECT_EQ (outcome.nextCheckMs, outcome.resultAtMs + 5000.0) << what;
        EXPECT_EQ (outcome.stateChanges, 1) << what;
    }

    const char* const padded = R"({"latestVersion": "9.0", "artifacts": {"linux": "/v.zip"}, "pad": ")";

    //==============================================================================
    /** A message-loop timer that counts its ticks and notes the longest gap between them. */
    struct StallMeter : private juce::Timer
    {
        StallMeter()
        {
            last = juce::Time::getMillisecondCounterHiRes();
            startTimer (5);
        }
        ~StallMeter() override { stopTimer(); }

        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longestGapMs = juce::jmax (longestGapMs, now - last);
            last = now;
            ++ticks;
        }

        double last = 0;
        double longestGapMs = 0;
        int ticks = 0;
    };
}

//==============================================================================
TEST (UpdateChecker, ManifestTable)
{
    struct Case
    {
        const char* what;
        int status;
        const char* body;
        bool succeeds;
        bool available;
        const char* url;
    };

    const Case cases[] = {
        { "good manifest", 200, R"({"latestVersion": "1.0.61", "artifacts": {"linux": "/downloads/vexo1-1.0.61.tar.gz"}})",
          true, true, "https://kelmar.audio/downloads/vexo1-1.0.61.tar.gz" },
        { "same version", 200, R"({"latestVersion": "1.0.60", "artifacts": {"linux": "/v.zip"}})", true, false, "" },
        { "older version", 200, R"({"latestVersion": "1.0.59.9", "artifacts": {"linux": "/v.zip"}})", true, false, "" },
        { "version as a number", 200, R"({"latestVersion": 1.1, "artifacts": {"linux": {"url": "/v.zip"}}})",
          true, true, "https://kelmar.audio/v.zip" },
        { "downloads without artifacts", 200, R"({"latestVersion": "2", "downloads": {"linux": "files/v.zip"}})",
          true, true, "https://kelmar.audio/files/v.zip" },
        { "artifacts refused, downloads used", 200,
          R"({"latestVersion": "2", "artifacts": {"linux": "https://evil.example/v.zip"}, "downloads": {"linux": "https://www.kelmar.audio/v.zip"}})",
          true, true, "https://www.kelmar.audio/v.zip" },
        { "absolute allowed address", 200, R"({"latestVersion": "2", "artifacts": {"linux": "https://kelmar.audio/a/v.zip"}})",
          true, true, "https://kelmar.audio/a/v.zip" },
        { "only foreign addresses", 200,
          R"({"latestVersion": "2", "artifacts": {"linux": "https://evil.example/v.zip"}, "downloads": {"linux": "http://kelmar.audio/v.zip"}})",
          true, true, "" },
        { "no address at all", 200, R"({"latestVersion": "2"})", true, true, "" },
        { "other platform only", 200, R"({"latestVersion": "2", "artifacts": {"mac": "/v.dmg"}})", true, true, "" },
        { "404", 404, R"({"latestVersion": "2", "artifacts": {"linux": "/v.zip"}})", false, false, "" },
        { "500", 500, R"({"latestVersion": "2", "artifacts": {"linux": "/v.zip"}})", false, false, "" },
        { "not JSON", 200, "<html>latestVersion 2</html>", false, false, "" },
        { "JSON array", 200, R"([{"latestVersion": "2"}])", false, false, "" },
        { "JSON text", 200, R"("2")", false, false, "" },
        { "empty body", 200, "", false, false, "" },
        { "empty version", 200, R"({"latestVersion": "  ", "artifacts": {"linux": "/v.zip"}})", false, false, "" },
        { "no version", 200, R"({"artifacts": {"linux": "/v.zip"}})", false, false, "" },
        { "version as an object", 200, R"({"latestVersion": {"major": 2}})", false, false, "" },
        { "version as a boolean", 200, R"({"latestVersion": true})", false, false, "" },
    };

    for (const auto& c : cases)
    {
        const auto outcome = checkAgainst (LoopbackServer::respond (c.status, c.body, "Content-Type: application/json\r\n"));

        if (c.succeeds)
        {
            EXPECT_TRUE (outcome.done) << c.what;
            EXPECT_EQ (outcome.failures, 0) << c.what;
            EXPECT_EQ (outcome.available, c.available) << c.what;
            EXPECT_EQ (outcome.url, juce::String (c.url)) << c.what;
            EXPECT_EQ (outcome.stateChanges, 1) << c.what;
        }
        else
        {
            expectFailure (outcome, c.what);
        }
    }
}

TEST (UpdateChecker, ManifestLargerThanTheCapFailsToParse)
{
    const auto body = juce::String (padded) + juce::String::repeatedString ("x", 3000000) + "\"}";
    LoopbackServer server (LoopbackServer::respond (200, body));

    expectFailure (checkOnce (server.url()), "3,000,000 bytes");
    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST (UpdateChecker, RedirectToAnotherHostIsNotFollowed)
{
    LoopbackServer foreign (LoopbackServer::respond (200, R"({"latestVersion": "9", "artifacts": {"linux": "/v.zip"}})"));
    LoopbackServer redirecting (LoopbackServer::respond (302, "", "Location: http://localhost:" + juce::String (foreign.getPort()) + "/content/plugins/Vexo1/manifest.json\r\n"));

    expectFailure (checkOnce (redirecting.url()), "redirect");
    EXPECT_EQ (redirecting.getRequestCount(), 1);
    EXPECT_EQ (foreign.getRequestCount(), 0);
}

TEST (UpdateChecker, SlowEndlessAndSilentServersFailWithinTheirBudget)
{
    struct Case
    {
        const char* what;
        LoopbackServer::Handler handler;
    };

    // 50 bytes a second is below the transport's own low-speed floor of 100; 200 is above it, and
    // only the read budget stops that body before its end (twenty seconds away), which would
    // make a good manifest.
    const Case cases[] = {
        { "drips slower than the budget", LoopbackServer::drip (padded, 10, 200, 2000, "\"}") },
        { "drips above the transport's floor", LoopbackServer::drip (padded, 20, 100, 4000, "\"}") },
        { "body never ends", LoopbackServer::drip (padded, 1024, 10, 0) },
        { "accepted, no reply", LoopbackServer::silent() },
    };

    // Time passes on the checker's clock while the test waits: each budget is spent at the
    // read loop's next look.
    for (const auto& c : cases)
        expectFailure (checkAgainst (c.handler, 500, 500.0), c.what);

    // Nobody listening at all.
    int closedPort = 0;
    {
        LoopbackServer gone (LoopbackServer::silent());
        closedPort = gone.getPort();
    }
    expectFailure (checkOnce ("http://127.0.0.1:" + juce::String (closedPort) + "/manifest.json", 500), "refused");
}

TEST (UpdateChecker, MessageLoopKeepsRunningWhileACheckWaitsOnASlowServer)
{
    // 1000 bytes a second, for ever: well above the transport's floor, so nothing but the read
    // budget ends the check (the 1 MiB cap is a quarter of an hour away).
    LoopbackServer server (LoopbackServer::drip (padded, 100, 100, 0));
    TestClock clock (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 5000));

    checker.checkNow();
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return server.getRequestCount() == 1; }, 10000));

    // With the clock standing still the check waits on the server, and the message loop runs
    // meanwhile: a timer ticks again and again and the check is still under way.
    StallMeter meter;
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return meter.ticks >= 20; }, 10000));
    EXPECT_TRUE (checker.isRunning());

    // The 5 s budget, spent on the checker's clock, ends it.
    ASSERT_TRUE (waitForResult (checker, clock, 5000.0));
    EXPECT_FALSE (checker.isDone());
    EXPECT_EQ (checker.getFailureCount(), 1);
    std::cout << "[ measure  ] longest message-loop stall while the check waited: " << meter.longestGapMs << " ms" << std::endl;
}

TEST (UpdateChecker, SelfSignedHttpsServerIsAFailedAttempt)
{
    HubTestSupport::TemporaryFolder temporary;
    const auto folder = temporary.folder;

    const auto key = folder.getChildFile ("key.pem").getFullPathName();
    const auto cert = folder.getChildFile ("cert.pem").getFullPathName();

    juce::ChildProcess generate;
    ASSERT_TRUE (generate.start (juce::StringArray { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                     "-keyout", key, "-out", cert, "-days", "1",
                                                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" }))
        << "openssl is needed to make the test certificate";
    ASSERT_TRUE (generate.waitForProcessToFinish (30000));
    ASSERT_EQ (generate.getExitCode(), 0u);

    // In -HTTP mode the server sends files below its working folder as whole responses.
    const auto manifest = folder.getChildFile ("content/plugins/Vexo1/manifest.json");
    ASSERT_TRUE (manifest.getParentDirectory().createDirectory());
    ASSERT_TRUE (manifest.replaceWithText ("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n"
                                           R"({"latestVersion": "9.0", "artifacts": {"linux": "/v.zip"}})"));

    juce::ChildProcess server;
    ASSERT_TRUE (server.start (juce::StringArray { "sh", "-c", "cd \"$0\" && exec openssl s_server -accept 127.0.0.1:0 -cert \"$1\" -key \"$2\" -HTTP",
                                                   folder.getFullPathName(), cert, key }));

    // Stopped however the test ends.
    const struct KillOnExit
    {
        juce::ChildProcess& process;
        ~KillOnExit() { process.kill(); }
    } stopServer { server };

    // The server names its port on its first lines. One byte per read: the framework's read
    // waits until it has all it asked for.
    juce::String banner;
    int port = 0;

    for (int i = 0; i < 4096 && port == 0; ++i)
    {
        char c = 0;

        if (server.readProcessOutput (&c, 1) != 1)
            break;

        banner += juce::String::charToString ((juce::juce_wchar) (juce::uint8) c);

        if (c == '\n' && banner.contains ("ACCEPT 127.0.0.1:"))
            port = banner.fromLastOccurrenceOf ("ACCEPT 127.0.0.1:", false, false).trim().getIntValue();
    }

    ASSERT_GT (port, 0) << banner;
    const auto manifestUrl = "https://127.0.0.1:" + juce::String (port) + "/content/plugins/Vexo1/manifest.json";

    // A client that trusts this certificate gets the manifest: the server itself is sound.
    juce::ChildProcess trusting;
    ASSERT_TRUE (trusting.start (juce::StringArray { "sh", "-c",
                                                     "printf 'GET /content/plugins/Vexo1/manifest.json HTTP/1.0\\r\\n\\r\\n' | "
                                                     "timeout 10 openssl s_client -connect 127.0.0.1:\"$0\" -CAfile \"$1\" -verify_return_error -quiet 2>&1",
                                                     juce::String (port), cert }));
    const auto trustedReply = trusting.readAllProcessOutput();
    EXPECT_TRUE (trustedReply.contains ("latestVersion")) << trustedReply;

    const auto outcome = checkOnce (manifestUrl, 2000);
    expectFailure (outcome, "self-signed");
    EXPECT_EQ (outcome.url, "");

    // What the server saw of our attempt: the handshake ends with the client's alert. Read as the
    // server writes it, one byte at a time; a watchdog ends a server that never says it.
    std::atomic<bool> heard { false };
    std::thread watchdog ([&] {
        TestSupport::pollUntil ([&] { return heard.load(); }, 20000);
        server.kill();
    });
    juce::String log;
    for (char c = 0; ! log.contains ("unknown ca") && server.readProcessOutput (&c, 1) == 1;)
        log += juce::String::charToString ((juce::juce_wchar) (juce::uint8) c);
    heard = true;
    watchdog.join();
    std::cout << "[ measure  ] server log after our attempt:\n"
              << log.trim() << std::endl;
    EXPECT_TRUE (log.contains ("unknown ca")) << "the attempt should end at certificate verification";
}

TEST (UpdateChecker, RetriesAfter5To300SecondsThenStopsAfterSuccess)
{
    std::atomic<bool> healthy { false };
    LoopbackServer server ([&healthy] (LoopbackServer::Connection& connection) {
        if (healthy)
            connection.sendResponse (200, R"({"latestVersion": "1.0.61", "artifacts": {"linux": "/v.zip"}})");
        else
            connection.sendResponse (404, "missing");
    });

    TestClock clock (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 1000));
    const int expectedDelays[] = { 5, 10, 20, 40, 80, 160, 300, 300, 300 };

    checker.checkNow();

    for (int attempt = 0; attempt < 70; ++attempt)
    {
        ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000));
        const auto delay = expectedDelays[juce::jmin (attempt, 8)];

        ASSERT_EQ (checker.getNextCheckMs(), clock.now() + delay * 1000.0) << "attempt " << attempt;
        ASSERT_EQ (checker.getFailureCount(), juce::jmin (attempt + 1, UpdateChecker::maxFailureCount));
        ASSERT_FALSE (checker.isDone());

        // Not yet due: the timer's tick passes without a request.
        clock.advance (delay * 1000.0 - 1.0);
        checker.checkForPluginUpdateAvailability();
        ASSERT_FALSE (checker.isRunning());

        clock.advance (1.0);
        checker.checkForPluginUpdateAvailability();
        ASSERT_TRUE (checker.isRunning());
    }

    healthy = true;
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000));
    EXPECT_TRUE (checker.isDone());
    EXPECT_EQ (checker.getFailureCount(), 0);
    EXPECT_TRUE (checker.isUpdateAvailable());
    EXPECT_EQ (checker.getDownloadUrl(), "https://kelmar.audio/v.zip");
    EXPECT_EQ (server.getRequestCount(), 71);

    // Done for this owner's life, whatever the clock says.
    clock.advance (3600.0 * 1000.0);
    checker.checkNow();
    EXPECT_FALSE (checker.isRunning());
    EXPECT_EQ (server.getRequestCount(), 71);
}

TEST (UpdateChecker, ChecksOnlyWhileShowingAndWithAVersionOfItsOwn)
{
    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "2"})"));
    TestClock clock (startTimeMs);

    UpdateChecker hidden (configFor (server.url(), clock, 1000));
    bool showing = false;
    hidden.isOwnerShowing = [&showing] { return showing; };
    hidden.checkNow();
    EXPECT_FALSE (hidden.isRunning());
    showing = true;
    hidden.checkNow();
    EXPECT_TRUE (hidden.isRunning());
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! hidden.isRunning(); }, 10000));
    EXPECT_TRUE (hidden.isUpdateAvailable());

    auto config = configFor (server.url(), clock, 1000);
    config.versionText = "  ";
    UpdateChecker versionless (config);
    versionless.checkNow();
    EXPECT_FALSE (versionless.isRunning());
    EXPECT_TRUE (versionless.isDone());
    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST (UpdateChecker, AGivenAnswerTakesTheServicesPlaceAndStillArrivesThroughTheMessageLoop)
{
    struct Case
    {
        const char* name;
        UpdateChecker::Result answer;
        bool done, available;
        int failures;
    };

    const Case cases[] {
        { "newer", { true, true, "https://kelmar.audio/v.zip" }, true, true, 0 },
        { "current", { true, false, {} }, true, false, 0 },
        { "failed", {}, false, false, 1 },
    };

    for (const auto& c : cases)
    {
        TestClock clock (startTimeMs);
        auto config = configFor ({}, clock, 1000); // no service at all
        int asked = 0;
        config.answer = [&asked, answer = c.answer] { ++asked; return answer; };

        UpdateChecker checker (config);
        int stateChanges = 0;
        checker.onStateChanged = [&stateChanges] { ++stateChanges; };

        checker.checkNow();
        EXPECT_TRUE (checker.isRunning()) << c.name;
        EXPECT_EQ (stateChanges, 0) << c.name;
        ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000)) << c.name;

        EXPECT_EQ (asked, 1) << c.name;
        EXPECT_EQ (stateChanges, 1) << c.name;
        EXPECT_EQ (checker.isDone(), c.done) << c.name;
        EXPECT_EQ (checker.isUpdateAvailable(), c.available) << c.name;
        EXPECT_EQ (checker.getDownloadUrl(), c.answer.downloadUrl) << c.name;
        EXPECT_EQ (checker.getFailureCount(), c.failures) << c.name;
    }
}

TEST (UpdateChecker, BuildSettingsGiveTheVendorManifestAndOurVersion)
{
    // The test main switches the check off; the switch is all the environment can do, under
    // its name and under the one earlier releases read.
    const juce::String saved = getenv ("VEXO_UPDATE_CHECK");
    unsetenv ("VEXO_UPDATE_CHECK");
    unsetenv ("VEXO1_UPDATE_CHECK");
    const auto config = UpdateChecker::Config::fromBuildSettings();
    for (const char* name : { "VEXO_UPDATE_CHECK", "VEXO1_UPDATE_CHECK" })
    {
        for (const char* off : { "off", " OFF " })
        {
            setenv (name, off, 1);
            EXPECT_EQ (UpdateChecker::Config::fromBuildSettings().manifestUrl, "") << name << "=" << off;
        }
        setenv (name, "https://127.0.0.1/manifest.json", 1);
        EXPECT_EQ (UpdateChecker::Config::fromBuildSettings().manifestUrl, config.manifestUrl) << name;
        unsetenv (name);
    }
    setenv ("VEXO_UPDATE_CHECK", saved.toRawUTF8(), 1);

    EXPECT_EQ (config.manifestUrl, "https://kelmar.audio/content/plugins/Vexo1/manifest.json");
    EXPECT_EQ (config.versionText, ProductInfo::versionText);
    EXPECT_EQ (config.connectTimeoutMs, 5000);
    EXPECT_EQ (config.readBudgetMs, 5000);
}

TEST (UpdateChecker, ClosingTheOwnerMidRequestStopsTheTaskAndChangesNothing)
{
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());

    // 25 kB a second, for ever, and a clock that stands still: neither the budget nor the 1 MiB
    // cap (forty seconds away) ends the read, only the closing can.
    LoopbackServer server (LoopbackServer::drip (padded, 256, 10, 0));
    TestClock clock (startTimeMs);
    auto results = std::make_shared<int> (0);
    auto editorGone = std::make_shared<std::atomic<bool>> (false);

    auto checker = std::make_unique<UpdateChecker> (configFor (server.url(), clock, 5000), editorGone);
    checker->onStateChanged = [results] { ++*results; };
    const auto readsBefore = clock.reads();
    checker->checkNow();

    // The read loop looks at the clock before each read: it is under way.
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return clock.reads() > readsBefore + 2; }, 10000));
    ASSERT_EQ (server.getRequestCount(), 1);
    ASSERT_EQ (getNetworkPool().getNumJobs(), 1);

    checker.reset();
    EXPECT_TRUE (editorGone->load());

    EXPECT_TRUE (HubTestSupport::waitForIdleNetworkPool (30000)) << "the task kept reading after its owner closed";
    EXPECT_EQ (*results, 0);

    // The next owner starts over and asks again.
    UpdateChecker next (configFor (server.url(), clock, 300));
    next.checkNow();
    ASSERT_TRUE (waitForResult (next, clock, 300.0));
    EXPECT_EQ (server.getRequestCount(), 2);
}

TEST (UpdateChecker, DownloadOpensTheExactAddressInTheBrowser)
{
    RecordingBrowser browser;

    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "1.0.61", "artifacts": {"linux": "/downloads/v 1.zip?a=1&b=2"}})"));
    TestClock clock (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 1000));

    // Before a check there is no address: nothing opens.
    EXPECT_FALSE (checker.openDownload());

    checker.checkNow();
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000));
    // A blank inside the address makes it unusable: found nothing, but the update is known.
    EXPECT_TRUE (checker.isUpdateAvailable());
    EXPECT_EQ (checker.getDownloadUrl(), "");
    EXPECT_FALSE (checker.openDownload());

    EXPECT_FALSE (UpdateChecker::openInBrowser ("", site));
    EXPECT_FALSE (UpdateChecker::openInBrowser ("https://evil.example/v.zip", site));
    EXPECT_FALSE (UpdateChecker::openInBrowser ("https://kelmar.audio/$(touch x)", site));
    EXPECT_FALSE (UpdateChecker::openInBrowser ("https://kelmar.audio:1@evil.example/", site));
    EXPECT_TRUE (browser.opened().isEmpty());

    EXPECT_TRUE (UpdateChecker::openInBrowser ("https://kelmar.audio/downloads/v%201.zip?a=1&b=2#x", site));
    EXPECT_EQ (browser.opened(), juce::StringArray ({ "https://kelmar.audio/downloads/v%201.zip?a=1&b=2#x" }));
}

TEST (UpdateChecker, DownloadButtonOpensTheManifestsAddress)
{
    RecordingBrowser browser;

    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "1.0.61", "downloads": {"linux": {"url": "https://www.kelmar.audio/get?v=1.0.61&os=linux"}}})"));
    TestClock clock (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 1000));

    checker.checkNow();
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000));
    EXPECT_TRUE (checker.openDownload());
    EXPECT_EQ (browser.opened(), juce::StringArray ({ "https://www.kelmar.audio/get?v=1.0.61&os=linux" }));
}
