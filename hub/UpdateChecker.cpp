#include "UpdateChecker.h"

#include "ProductInfo.h"

#include "ManifestRedirect.h"
#include "NetworkPool.h"

#include <juce_events/juce_events.h>

namespace
{
    // The framework's web stream on Linux returns from a read only once it holds every byte
    // asked for, so one 4096-byte read from a server that trickles just above the transport's
    // low-speed floor (100 bytes a second) could outlast the read budget by 40 seconds. Small
    // steps keep the overrun to a few seconds.
    class SmallStepStream : public juce::InputStream
    {
    public:
        explicit SmallStepStream (juce::InputStream& sourceStream) : source (sourceStream) {}

        juce::int64 getTotalLength() override { return source.getTotalLength(); }
        bool isExhausted() override { return source.isExhausted(); }
        juce::int64 getPosition() override { return source.getPosition(); }
        bool setPosition (juce::int64 pos) override { return source.setPosition (pos); }
        int read (void* buffer, int bytes) override { return source.read (buffer, juce::jmin (bytes, stepBytes)); }

    private:
        static constexpr int stepBytes = 256;
        juce::InputStream& source;
    };

    /** VEXO_UPDATE_CHECK=off, the same name as the build switch, keeps the plug-in off the
        network (test runs, offline studios); VEXO1_UPDATE_CHECK, the name earlier releases read,
        still does. The environment can only switch the check off: the address is always the
        compiled-in one. */
    bool switchedOffInEnvironment()
    {
        for (const char* name : { "VEXO_UPDATE_CHECK", "VEXO1_UPDATE_CHECK" })
            if (juce::SystemStats::getEnvironmentVariable (name, {}).trim().equalsIgnoreCase ("off"))
                return true;
        return false;
    }

    int retryDelaySeconds (int failuresSoFar)
    {
        return juce::jmin (5 * (1 << juce::jmin (failuresSoFar, 6)), UpdateChecker::maxRetryDelaySeconds);
    }
}

UpdateChecker::Config UpdateChecker::Config::fromBuildSettings()
{
    Config config;
    if (switchedOffInEnvironment())
        config.manifestUrl = {};
    else
        config.manifestUrl = juce::String (ProductInfo::updateSiteRoot) + "/content/plugins/" + ProductInfo::productName + "/manifest.json";
    config.site = PluginUpdateInfo::Site::fromBuildSettings();
    config.versionText = ProductInfo::versionText;
    return config;
}

UpdateChecker::UpdateChecker (Config configToUse, std::shared_ptr<std::atomic<bool>> gone)
    : config (std::move (configToUse)),
      editorGone (gone != nullptr ? std::move (gone) : std::make_shared<std::atomic<bool>> (false))
{
}

UpdateChecker::~UpdateChecker()
{
    editorGone->store (true);
}

double UpdateChecker::currentTimeMs() const
{
    return millisecondsOn (config.clock);
}

void UpdateChecker::checkNow()
{
    nextUpdateCheckMs = 0;
    checkForPluginUpdateAvailability();
}

void UpdateChecker::checkForPluginUpdateAvailability()
{
    if (updateCheckRunning || updateCheckDone)
        return;

    if (isOwnerShowing != nullptr && ! isOwnerShowing())
        return;

    if (currentTimeMs() < nextUpdateCheckMs)
        return;

    const auto ownVersion = config.versionText.trim();

    // Without a version of our own, or without a service to ask or an answer given, there is
    // nothing to do.
    if (ownVersion.isEmpty() || (config.manifestUrl.isEmpty() && config.answer == nullptr))
    {
        updateCheckDone = true;
        return;
    }

    updateCheckRunning = true;

    const juce::WeakReference<UpdateChecker> safeThis (this);

    if (config.answer != nullptr)
    {
        deliver (safeThis, config.answer());
        return;
    }

    const Request request { config.manifestUrl, config.site, ownVersion, config.connectTimeoutMs, config.readBudgetMs, config.route, config.clock };
    const auto cancelled = editorGone;

    runNetworkTask ([request, safeThis, cancelled] { deliver (safeThis, fetch (request, *cancelled)); }, editorGone);
}

void UpdateChecker::deliver (juce::WeakReference<UpdateChecker> checker, const Result& result)
{
    juce::MessageManager::callAsync ([checker, result] {
        if (auto* c = checker.get())
            c->applyResult (result);
    });
}

UpdateChecker::Result UpdateChecker::fetch (const Request& request, const std::atomic<bool>& cancelled)
{
    Result result;

    if (cancelled.load())
        return result;

    int status = 0;
    auto stream = openManifest (request, cancelled, status);

    if (stream == nullptr || status < 200 || status > 299 || cancelled.load())
        return result;

    SmallStepStream steps (*stream);
    const auto body = readStreamWithTimeout (steps, cancelled, request.readBudgetMs, request.clock);
    stream.reset();

    if (cancelled.load())
        return result;

    const auto manifest = juce::JSON::parse (body);

    if (! manifest.isObject())
        return result;

    const auto latest = PluginUpdateInfo::readLatestVersion (manifest);

    if (latest.isEmpty())
        return result;

    const auto platform = PluginUpdateInfo::currentPlatform();
    auto download = PluginUpdateInfo::readDownloadForPlatform (manifest["artifacts"], platform, request.site);

    if (! download.found)
        download = PluginUpdateInfo::readDownloadForPlatform (manifest["downloads"], platform, request.site);

    result.succeeded = true;
    result.higher = PluginUpdateInfo::isVersionHigher (latest, request.ownVersion);
    result.downloadUrl = result.higher ? download.url : juce::String();
    return result;
}

std::unique_ptr<juce::InputStream> UpdateChecker::openManifest (const Request& request, const std::atomic<bool>& cancelled, int& status)
{
    // Redirects are followed here rather than by the transport, one hop at a time, so that
    // each hop is checked first: HTTPS on an allowed host only, no loops, a few hops at most.
    // Certificates are verified as the system's TLS library does by default.
    auto address = request.manifestUrl;
    juce::StringArray visited { address };

    for (int hops = 0;; ++hops)
    {
        juce::StringPairArray headers;
        status = 0;
        const auto target = request.route != nullptr ? request.route (address) : address;
        auto stream = juce::URL (target).createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                                .withConnectionTimeoutMs (request.connectTimeoutMs)
                                                                .withStatusCode (&status)
                                                                .withResponseHeaders (&headers)
                                                                .withNumRedirectsToFollow (0));

        if (! ManifestRedirect::isRedirectStatus (status) || cancelled.load())
            return stream;

        stream.reset();
        const auto next = ManifestRedirect::nextHop (address, headers["Location"], request.manifestUrl, request.site);

        if (hops >= ManifestRedirect::maxRedirects || next.isEmpty() || visited.contains (next))
            return nullptr;

        visited.add (next);
        address = next;
    }
}

void UpdateChecker::applyResult (const Result& result)
{
    updateCheckRunning = false;

    if (result.succeeded)
    {
        updateCheckDone = true;
        updateCheckFailures = 0;
        updateAvailable = result.higher;
        updateDownloadUrl = result.downloadUrl;
    }
    else
    {
        updateCheckDone = false;
        const auto delaySeconds = retryDelaySeconds (updateCheckFailures);
        updateCheckFailures = juce::jmin (updateCheckFailures, maxFailureCount - 1) + 1;
        nextUpdateCheckMs = currentTimeMs() + delaySeconds * 1000.0;
    }

    if (onStateChanged != nullptr)
        onStateChanged();
}

bool UpdateChecker::openDownload() const
{
    return openInBrowser (updateDownloadUrl, config.site);
}

bool UpdateChecker::openInBrowser (const juce::String& address, const PluginUpdateInfo::Site& site)
{
    // Checked again here: the desktop hands the address to a shell command line.
    const auto accepted = PluginUpdateInfo::absoluteDownloadUrl (address, site);

    if (accepted.isEmpty())
        return false;

    return juce::URL::createWithoutParsing (accepted).launchInDefaultBrowser();
}
