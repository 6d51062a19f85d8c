// A moved manifest: which hops are taken (HTTPS on the manifest's own or an allowed host, no
// user name, no downgrade), and whole checks through chains of redirects served here on
// 127.0.0.1. The vendor's host names are routed to the test's servers, so the address rules see
// kelmar.audio and www.kelmar.audio as they would in the field.

#include "HubTestSupport.h"
#include "support/LoopbackServer.h"

#include "hub/ManifestRedirect.h"
#include "hub/UpdateChecker.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    const PluginUpdateInfo::Site site { "https://kelmar.audio", { "kelmar.audio", "www.kelmar.audio" } };
    const juce::String manifestPath = "/content/plugins/Vexo1/manifest.json";
    // Built from manifestPath during static initialisation, so it has to stay below it: globals of
    // one source file are initialised in the order they are written.
    const juce::String manifestUrl = "https://kelmar.audio" + manifestPath;
    // 1.0.61 is one step above the 1.0.60 Beta that check() reports as installed, so reading this
    // body means an update is available.
    const char* const newer = R"({"latestVersion": "1.0.61", "artifacts": {"linux": "/v.zip"}})";

    /** Answers by request path: a status, a Location (for a redirect) and a body. */
    struct Reply
    {
        // The tests fill this by position: { 301, "/v2/manifest.json", "" } is a redirect with no
        // body, { 200, "", newer } a plain answer with no Location.
        int status;
        juce::String location;
        juce::String body;
    };

    // The returned handler holds its own copy of the map, so it stays valid after the caller's
    // table is gone. It only reads that copy.
    LoopbackServer::Handler byPath (std::map<juce::String, Reply> replies)
    {
        return [replies] (LoopbackServer::Connection& connection) {
            // Takes the text between the first two spaces: "GET /v2/manifest.json HTTP/1.1" gives
            // "/v2/manifest.json". A query string would stay in the path and has to be part of the
            // key to match.
            const auto path = connection.getRequestLine().fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
            const auto found = replies.find (path);
            // A path the test did not list gets a 404, so a hop resolved to the wrong path makes
            // the check fail instead of passing by accident.
            if (found == replies.end())
            {
                connection.sendResponse (404, "missing");
                return;
            }
            const auto& reply = found->second;
            // An empty location sends no header at all, which is how the "a redirect without a
            // Location" case is made. The header text must bring its own line ending.
            connection.sendResponse (reply.status, reply.body, reply.location.isEmpty() ? juce::String() : "Location: " + reply.location + "\r\n");
        };
    }

    /** The vendor's two hosts, a foreign host and the plain-HTTP vendor, each a server of its
        own; a check's requests are routed to them by scheme and host (host names without case). */
    struct Sites
    {
        // Without wwwReplies the www server still runs but answers 404 to every path.
        explicit Sites (std::map<juce::String, Reply> vendorReplies, std::map<juce::String, Reply> wwwReplies = {})
            : vendor (byPath (std::move (vendorReplies))),
              www (byPath (std::move (wwwReplies)))
        {
        }

        LoopbackServer vendor, www;
        // This server and plainVendor give the newer manifest for any path. A hop wrongly taken to
        // them would therefore look like a successful check, not fail for an unrelated reason.
        LoopbackServer foreign { LoopbackServer::respond (200, newer) };
        LoopbackServer plainVendor { LoopbackServer::respond (200, newer) };

        juce::String route (const juce::String& address) const
        {
            const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
            const auto rest = address.fromFirstOccurrenceOf ("://", false, false);
            const auto host = rest.upToFirstOccurrenceOf ("/", false, false).toLowerCase();
            // Keeps the leading slash and the case of the path; an address with no slash after its
            // host gives an empty path.
            const auto path = rest.fromFirstOccurrenceOf ("/", true, false);

            if (scheme == "https" && host == "kelmar.audio")
                return vendor.url (path);
            if (scheme == "https" && host == "www.kelmar.audio")
                return www.url (path);
            if (scheme == "http")
                return plainVendor.url (path);
            return foreign.url (path);
        }

        /** One whole check of manifestUrl; true when it succeeded with the newer version. */
        bool check()
        {
            UpdateChecker::Config config;
            config.manifestUrl = manifestUrl;
            config.site = site;
            config.versionText = "1.0.60 Beta";
            config.connectTimeoutMs = 1000;
            config.readBudgetMs = 1000;
            // The lambda uses this object's servers, so they must outlive the checker. They do:
            // the checker is local to this method.
            config.route = [this] (const juce::String& address) { return route (address); };

            UpdateChecker checker (config);
            checker.checkNow();
            // The checker's state changes while the message loop runs, so the loop is pumped until
            // it stops. A time-out marks the test as failed but still goes on to the return below.
            EXPECT_TRUE (HubTestSupport::runMessageLoopUntil ([&] { return ! checker.isRunning(); }, 20000));
            // The download address must be on kelmar.audio even when the manifest was served by
            // www: it follows the site, not the last hop.
            return checker.isDone() && checker.isUpdateAvailable() && checker.getDownloadUrl() == "https://kelmar.audio/v.zip";
        }
    };
}

//==============================================================================
TEST (ManifestRedirect, WhichHopsAreTaken)
{
    struct Case
    {
        const char* current;
        const char* location;
        const char* next; // empty: refused
    };
    // Relative locations resolve against the current address: "v2.json" from "/content/m.json?x=1"
    // drops the query and last segment, giving "/content/v2.json". Outer spaces and "#top" are
    // removed, the scheme is lowered, and the host keeps its capitals. Port 443 passes as the
    // HTTPS default, while 8443 is refused.
    const Case cases[] = {
        // taken
        { "https://kelmar.audio/content/m.json", "https://www.kelmar.audio/content/m.json", "https://www.kelmar.audio/content/m.json" },
        { "https://kelmar.audio/content/m.json", "/v2/m.json", "https://kelmar.audio/v2/m.json" },
        { "https://kelmar.audio/content/m.json?x=1", "v2.json", "https://kelmar.audio/content/v2.json" },
        { "https://kelmar.audio", "m.json", "https://kelmar.audio/m.json" },
        { "https://www.kelmar.audio/a/b", "//kelmar.audio/m.json", "https://kelmar.audio/m.json" },
        { "https://kelmar.audio/m.json", "  https://kelmar.audio/n.json#top ", "https://kelmar.audio/n.json" },
        { "https://kelmar.audio/m.json", "HTTPS://WWW.KELMAR.AUDIO/M.json", "https://WWW.KELMAR.AUDIO/M.json" },
        { "https://kelmar.audio/m.json", "https://kelmar.audio:443/m.json", "https://kelmar.audio:443/m.json" },
        // refused: plain HTTP and other schemes
        { "https://kelmar.audio/m.json", "http://kelmar.audio/m.json", "" },
        { "https://kelmar.audio/m.json", "HTTP://www.kelmar.audio/m.json", "" },
        { "https://kelmar.audio/m.json", "ftp://kelmar.audio/m.json", "" },
        { "https://kelmar.audio/m.json", "file:///etc/passwd", "" },
        { "http://kelmar.audio/m.json", "/m2.json", "" },
        // refused: other hosts and user names
        { "https://kelmar.audio/m.json", "https://evil.example/m.json", "" },
        { "https://kelmar.audio/m.json", "//evil.example/m.json", "" },
        { "https://kelmar.audio/m.json", "https://kelmar.audio.evil.example/m.json", "" },
        { "https://kelmar.audio/m.json", "https://kelmar.audio@evil.example/m.json", "" },
        { "https://kelmar.audio/m.json", "https://kelmar.audio:8443/m.json", "" },
        { "https://kelmar.audio/m.json", "https://kelmar.audio\\@evil.example/", "" },
        // refused: nothing to go to
        { "https://kelmar.audio/m.json", "", "" },
        { "https://kelmar.audio/m.json", "   ", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ManifestRedirect::nextHop (c.current, c.location, manifestUrl, site), juce::String (c.next))
            << c.current << " -> '" << c.location << "'";

    // The manifest's own host counts as allowed even when the download hosts do not name it.
    EXPECT_EQ (ManifestRedirect::nextHop ("https://updates.kelmar.audio/m.json", "/m2.json", "https://updates.kelmar.audio/m.json", site),
               "https://updates.kelmar.audio/m2.json");
    // The exception covers that one host only; a foreign host is still refused from there.
    EXPECT_EQ (ManifestRedirect::nextHop ("https://updates.kelmar.audio/m.json", "https://evil.example/", "https://updates.kelmar.audio/m.json", site), "");

    for (const int status : { 301, 302, 303, 307, 308 })
        EXPECT_TRUE (ManifestRedirect::isRedirectStatus (status)) << status;
    // 300, 304, 305 and 306 are in the 3xx range too, so a simple range test would not pass here.
    for (const int status : { 200, 300, 304, 305, 306, 404 })
        EXPECT_FALSE (ManifestRedirect::isRedirectStatus (status)) << status;
}

TEST (ManifestRedirect, AMovedManifestIsFoundOnTheVendorsHosts)
{
    {
        SCOPED_TRACE ("a new path on the same host");
        Sites sites ({ { manifestPath, { 301, "/v2/manifest.json", "" } }, { "/v2/manifest.json", { 200, "", newer } } });
        EXPECT_TRUE (sites.check());
        // One request for the old path and one for the new.
        EXPECT_EQ (sites.vendor.getRequestCount(), 2);
    }
    {
        SCOPED_TRACE ("the bare domain to www");
        Sites sites ({ { manifestPath, { 301, "https://www.kelmar.audio" + manifestPath, "" } } }, { { manifestPath, { 200, "", newer } } });
        EXPECT_TRUE (sites.check());
        EXPECT_EQ (sites.vendor.getRequestCount(), 1);
        EXPECT_EQ (sites.www.getRequestCount(), 1);
    }
    {
        SCOPED_TRACE ("www in capitals, then a path relative to it");
        // The capitals must match the allowed host without regard to case. Then "manifest.json"
        // resolves beside old.json, back to manifestPath but now on www, which makes two requests
        // there.
        Sites sites ({ { manifestPath, { 302, "https://WWW.KELMAR.AUDIO/content/plugins/Vexo1/old.json", "" } } },
                     { { "/content/plugins/Vexo1/old.json", { 307, "manifest.json", "" } }, { manifestPath, { 200, "", newer } } });
        EXPECT_TRUE (sites.check());
        EXPECT_EQ (sites.www.getRequestCount(), 2);
    }
    {
        SCOPED_TRACE ("four hops, the most taken");
        // The first request plus /r1 to /r4 makes five, so this passes only while maxRedirects is
        // 4. The chain in the next test is one hop longer.
        Sites sites ({ { manifestPath, { 302, "/r1", "" } }, { "/r1", { 302, "/r2", "" } }, { "/r2", { 302, "/r3", "" } }, { "/r3", { 302, "/r4", "" } }, { "/r4", { 200, "", newer } } });
        EXPECT_TRUE (sites.check());
        EXPECT_EQ (sites.vendor.getRequestCount(), 1 + ManifestRedirect::maxRedirects);
    }
}

TEST (ManifestRedirect, ForeignHostsDowngradesAndLoopsEndTheAttempt)
{
    struct Case
    {
        const char* name;
        std::map<juce::String, Reply> vendor;
        // Requests the vendor must see before the attempt ends, counting the first one.
        int vendorRequests;
    };
    // An address already visited is not fetched again: the loop asks for manifestPath and "/a",
    // then stops at two, and a redirect to itself stops at one. In the last case "/r5" holds a
    // good manifest, but the limit is reached at "/r4".
    const Case cases[] = {
        { "to another host", { { manifestPath, { 302, "https://evil.example" + manifestPath, "" } } }, 1 },
        { "to a user name before another host", { { manifestPath, { 302, "https://kelmar.audio@evil.example" + manifestPath, "" } } }, 1 },
        { "to plain HTTP on the same host", { { manifestPath, { 301, "http://kelmar.audio" + manifestPath, "" } } }, 1 },
        { "to plain HTTP on www", { { manifestPath, { 301, "http://www.kelmar.audio" + manifestPath, "" } } }, 1 },
        { "a redirect without a Location", { { manifestPath, { 302, "", "" } } }, 1 },
        { "a loop", { { manifestPath, { 302, "/a", "" } }, { "/a", { 302, manifestPath, "" } } }, 2 },
        { "to itself", { { manifestPath, { 308, manifestPath, "" } } }, 1 },
        { "one hop too many",
          { { manifestPath, { 302, "/r1", "" } }, { "/r1", { 302, "/r2", "" } }, { "/r2", { 302, "/r3", "" } }, { "/r3", { 302, "/r4", "" } }, { "/r4", { 302, "/r5", "" } }, { "/r5", { 200, "", newer } } },
          1 + ManifestRedirect::maxRedirects },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // New servers for each case, so the request counters start at zero.
        Sites sites (c.vendor);
        EXPECT_FALSE (sites.check());
        EXPECT_EQ (sites.vendor.getRequestCount(), c.vendorRequests);
        // Zero requests shows that the hop was refused before anything was sent, not that its
        // answer was thrown away afterwards.
        EXPECT_EQ (sites.foreign.getRequestCount(), 0);
        EXPECT_EQ (sites.plainVendor.getRequestCount(), 0);
        EXPECT_EQ (sites.www.getRequestCount(), 0);
    }
}
