// The update check against servers started here on 127.0.0.1: good and bad manifests, failing,
// slow, endless and silent servers, a redirect, a self-signed HTTPS server, the retry schedule,
// an owner closed mid-request, and the browser launch of the download address.

#include "HubTestSupport.h"
#include "support/LoopbackServer.h"

#include "hub/UpdateChecker.h"
#include "ProductInfo.h"
#include "tests/support/RecordingBrowser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    const PluginUpdateInfo::Site site { "https://kelmar.audio", { "kelmar.audio", "www.kelmar.audio" } };
    constexpr juce::int64 startTimeMs = 1800000000000;

    UpdateChecker::Config configFor (const juce::String& manifestUrl, std::shared_ptr<juce::int64> clock, int budgetMs)
    {
        UpdateChecker::Config config;
        config.manifestUrl = manifestUrl;
        config.site = site;
        config.versionText = "1.0.60 Beta";
        config.connectTimeoutMs = budgetMs;
        config.readBudgetMs = budgetMs;
        config.now = [clock] { return *clock; };
        return config;
    }

    struct Outcome
    {
        bool done = false;
        bool available = false;
        juce::String url;
        int failures = 0;
        juce::int64 nextCheckMs = 0;
        juce::uint32 elapsedMs = 0;
        int stateChanges = 0;
    };

    /** One check from start to its result on the message thread. */
    Outcome checkOnce (const juce::String& manifestUrl, int budgetMs = 1000)
    {
        auto clock = std::make_shared<juce::int64> (startTimeMs);
        UpdateChecker checker (configFor (manifestUrl, clock, budgetMs));
        Outcome outcome;
        checker.onStateChanged = [&outcome] { ++outcome.stateChanges; };

        const auto start = juce::Time::getMillisecondCounter();
        checker.checkNow();
        EXPECT_TRUE (checker.isRunning());
        EXPECT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 20000));
        outcome.elapsedMs = juce::Time::getMillisecondCounter() - start;

        outcome.done = checker.isDone();
        outcome.available = checker.isUpdateAvailable();
        outcome.url = checker.getDownloadUrl();
        outcome.failures = checker.getFailureCount();
        outcome.nextCheckMs = checker.getNextCheckMs();
        return outcome;
    }

    Outcome checkAgainst (LoopbackServer::Handler handler, int budgetMs = 1000)
    {
        LoopbackServer server (std::move (handler));
        return checkOnce (server.url(), budgetMs);
    }

    void expectFailure (const Outcome& outcome, const char* what)
    {
        EXPECT_FALSE (outcome.done) << what;
        EXPECT_FALSE (outcome.available) << what;
        EXPECT_EQ (outcome.failures, 1) << what;
        EXPECT_EQ (outcome.nextCheckMs, startTimeMs + 5000) << what;
        EXPECT_EQ (outcome.stateChanges, 1) << what;
    }

    const char* const padded = R"({"latestVersion": "9.0", "artifacts": {"linux": "/v.zip"}, "pad": ")";

    //==============================================================================
    /** A message-loop timer that notes the longest gap between its ticks. */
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
        }

        double last = 0;
        double longestGapMs = 0;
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

    // 50 bytes a second is below the transport's own low-speed floor of 100; 200 is above it.
    const Case cases[] = {
        { "drips slower than the budget", LoopbackServer::drip (padded, 10, 200, 2000, "\"}") },
        { "drips above the transport's floor", LoopbackServer::drip (padded, 20, 100, 4000, "\"}") },
        { "body never ends", LoopbackServer::drip (padded, 1024, 10, 0) },
        { "accepted, no reply", LoopbackServer::silent() },
    };

    for (const auto& c : cases)
    {
        const auto outcome = checkAgainst (c.handler, 500);
        expectFailure (outcome, c.what);
        EXPECT_LT (outcome.elapsedMs, 4000u) << c.what;
    }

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
    LoopbackServer server (LoopbackServer::drip (padded, 10, 200, 0));
    auto clock = std::make_shared<juce::int64> (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 5000));

    StallMeter meter;
    const auto start = juce::Time::getMillisecondCounter();
    checker.checkNow();
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 20000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_FALSE (checker.isDone());
    EXPECT_EQ (checker.getFailureCount(), 1);
    EXPECT_GE (elapsed, 4900u);
    EXPECT_LT (elapsed, 12000u);
    EXPECT_LT (meter.longestGapMs, 1000.0);
    std::cout << "[ measure  ] check took " << elapsed << " ms at the real 5 s budget; longest message-loop stall "
              << meter.longestGapMs << " ms" << std::endl;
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

    // What the server saw of our attempt: the handshake ends with the client's alert.
    server.kill();
    const auto log = server.readAllProcessOutput();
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

    auto clock = std::make_shared<juce::int64> (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 1000));
    const int expectedDelays[] = { 5, 10, 20, 40, 80, 160, 300, 300, 300 };

    checker.checkNow();

    for (int attempt = 0; attempt < 70; ++attempt)
    {
        ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000));
        const auto delay = expectedDelays[juce::jmin (attempt, 8)];

        ASSERT_EQ (checker.getNextCheckMs(), *clock + delay * 1000) << "attempt " << attempt;
        ASSERT_EQ (checker.getFailureCount(), juce::jmin (attempt + 1, UpdateChecker::maxFailureCount));
        ASSERT_FALSE (checker.isDone());

        // Not yet due: the timer's tick passes without a request.
        *clock += delay * 1000 - 1;
        checker.checkForPluginUpdateAvailability();
        ASSERT_FALSE (checker.isRunning());

        *clock += 1;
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
    *clock += 3600 * 1000;
    checker.checkNow();
    EXPECT_FALSE (checker.isRunning());
    EXPECT_EQ (server.getRequestCount(), 71);
}

TEST (UpdateChecker, ChecksOnlyWhileShowingAndWithAVersionOfItsOwn)
{
    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "2"})"));
    auto clock = std::make_shared<juce::int64> (startTimeMs);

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
        auto clock = std::make_shared<juce::int64> (startTimeMs);
        auto config = configFor ({}, clock, 1000); // no service at all
        int asked = 0;
        config.answer = [&asked, answer = c.answer] { ++asked; return answer; };

        UpdateChecker checker (config);
        int stateChanges = 0;
        checker.onStateChanged = [&stateChanges] { ++stateChanges; };

        checker.checkNow();
        EXPECT_TRUE (checker.isRunning()) << c.name;
        EXPECT_EQ (stateChanges, 0) << c.name;
        ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 2000)) << c.name;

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
    // The test main switches the check off; the switch is all the environment can do.
    const juce::String saved = getenv ("VEXO1_UPDATE_CHECK");
    unsetenv ("VEXO1_UPDATE_CHECK");
    const auto config = UpdateChecker::Config::fromBuildSettings();
    for (const char* off : { "off", " OFF " })
    {
        setenv ("VEXO1_UPDATE_CHECK", off, 1);
        EXPECT_EQ (UpdateChecker::Config::fromBuildSettings().manifestUrl, "") << off;
    }
    setenv ("VEXO1_UPDATE_CHECK", "https://127.0.0.1/manifest.json", 1);
    EXPECT_EQ (UpdateChecker::Config::fromBuildSettings().manifestUrl, config.manifestUrl);
    setenv ("VEXO1_UPDATE_CHECK", saved.toRawUTF8(), 1);

    EXPECT_EQ (config.manifestUrl, "https://kelmar.audio/content/plugins/Vexo1/manifest.json");
    EXPECT_EQ (config.versionText, ProductInfo::versionText);
    EXPECT_EQ (config.connectTimeoutMs, 5000);
    EXPECT_EQ (config.readBudgetMs, 5000);
}

TEST (UpdateChecker, ClosingTheOwnerMidRequestStopsTheTaskAndChangesNothing)
{
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool());

    LoopbackServer server (LoopbackServer::drip (padded, 1024, 10, 0));
    auto clock = std::make_shared<juce::int64> (startTimeMs);
    auto results = std::make_shared<int> (0);
    auto editorGone = std::make_shared<std::atomic<bool>> (false);

    auto checker = std::make_unique<UpdateChecker> (configFor (server.url(), clock, 5000), editorGone);
    checker->onStateChanged = [results] { ++*results; };
    checker->checkNow();

    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return server.getRequestCount() == 1; }, 5000));
    HubTestSupport::runMessageLoop (300);
    ASSERT_EQ (getNetworkPool().getNumJobs(), 1);

    const auto closedAt = juce::Time::getMillisecondCounter();
    checker.reset();
    EXPECT_TRUE (editorGone->load());

    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool (10000));
    const auto stoppedAfter = juce::Time::getMillisecondCounter() - closedAt;
    EXPECT_LT (stoppedAfter, 2500u) << "the task kept reading to the end of its 5 s budget";
    EXPECT_EQ (*results, 0);

    // The next owner starts over and asks again.
    UpdateChecker next (configFor (server.url(), clock, 300));
    next.checkNow();
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! next.isRunning(); }, 10000));
    EXPECT_EQ (server.getRequestCount(), 2);
}

TEST (UpdateChecker, DownloadOpensTheExactAddressInTheBrowser)
{
    RecordingBrowser browser;

    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "1.0.61", "artifacts": {"linux": "/downloads/v 1.zip?a=1&b=2"}})"));
    auto clock = std::make_shared<juce::int64> (startTimeMs);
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
    EXPECT_TRUE (browser.opened (300).isEmpty());

    EXPECT_TRUE (UpdateChecker::openInBrowser ("https://kelmar.audio/downloads/v%201.zip?a=1&b=2#x", site));
    EXPECT_EQ (browser.opened (5000), juce::StringArray ({ "https://kelmar.audio/downloads/v%201.zip?a=1&b=2#x" }));
}

TEST (UpdateChecker, DownloadButtonOpensTheManifestsAddress)
{
    RecordingBrowser browser;

    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "1.0.61", "downloads": {"linux": {"url": "https://www.kelmar.audio/get?v=1.0.61&os=linux"}}})"));
    auto clock = std::make_shared<juce::int64> (startTimeMs);
    UpdateChecker checker (configFor (server.url(), clock, 1000));

    checker.checkNow();
    ASSERT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 10000));
    EXPECT_TRUE (checker.openDownload());
    EXPECT_EQ (browser.opened (5000), juce::StringArray ({ "https://www.kelmar.audio/get?v=1.0.61&os=linux" }));
}
