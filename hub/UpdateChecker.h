#pragma once

#include "MillisecondClock.h"
#include "PluginUpdateInfo.h"

#include <atomic>
#include <functional>
#include <memory>

/** Asks the vendor's web service whether a newer release exists, while the owner is on screen.

    Owned by the editor and used on the message thread only. A check runs on the network pool
    and comes back through the message loop; a failed attempt is retried after 5, 10, 20 ... up
    to 300 seconds, a successful one is not repeated for the owner's life. The owner learns of
    every change through onStateChanged (to light its update dot and refresh the hub). */
class UpdateChecker
{
public:
    /** What one attempt learnt. */
    struct Result
    {
        bool succeeded = false;
        bool higher = false;      // the service knows a newer release than ours
        juce::String downloadUrl; // its accepted download address, when higher
    };

    struct Config
    {
        juce::String manifestUrl;
        PluginUpdateInfo::Site site;
        juce::String versionText; // our own version, as the header shows it
        int connectTimeoutMs = 5000;
        int readBudgetMs = 5000;
        /** Decides when a retry is due and when the read budget is spent (read on the network
            thread too); the system's when empty. */
        MillisecondClock clock;

        /** Where a request for an address is actually sent; when empty, to the address itself.
            Lets a test serve the vendor's host names from its own loopback servers while the
            address rules see the names. */
        std::function<juce::String (const juce::String&)> route;

        /** When set, every attempt takes this answer instead of asking the service, still
            through the message loop (a gallery shows a known release this way). */
        std::function<Result()> answer;

        /** The vendor's manifest and our version, from the build settings, on the system's clock. */
        static Config fromBuildSettings();
    };

    /** editorGone is the owner's flag, copied into every request; a new flag is made when it
        is null. Destroying the checker sets it, so a request under way stops at its next check. */
    UpdateChecker (Config config, std::shared_ptr<std::atomic<bool>> editorGone = nullptr);
    ~UpdateChecker();

    /** Starts a check if none is running or done, the owner is showing and the retry is due. */
    void checkForPluginUpdateAvailability();

    /** For an owner that has just come on screen: the next attempt is due at once. */
    void checkNow();

    /** Opens the download address of the newer version in the default browser; false and
        nothing opened when there is none or it is not an accepted address. */
    bool openDownload() const;

    /** Opens an address in the default browser only if it is an accepted download address. */
    static bool openInBrowser (const juce::String& address, const PluginUpdateInfo::Site& site);

    bool isRunning() const noexcept { return updateCheckRunning; }
    bool isDone() const noexcept { return updateCheckDone; }
    bool isUpdateAvailable() const noexcept { return updateAvailable; }
    int getFailureCount() const noexcept { return updateCheckFailures; }
    /** When the next attempt is due, on the config's clock. */
    double getNextCheckMs() const noexcept { return nextUpdateCheckMs; }
    const juce::String& getDownloadUrl() const { return updateDownloadUrl; }

    /** Whether the owner is on screen; when empty the owner counts as showing. */
    std::function<bool()> isOwnerShowing;

    /** Called on the message thread after every finished attempt. */
    std::function<void()> onStateChanged;

    /** The longest retry delay, and the most failures counted. */
    static constexpr int maxRetryDelaySeconds = 300;
    static constexpr int maxFailureCount = 64;

private:
    struct Request
    {
        juce::String manifestUrl;
        PluginUpdateInfo::Site site;
        juce::String ownVersion;
        int connectTimeoutMs;
        int readBudgetMs;
        std::function<juce::String (const juce::String&)> route;
        MillisecondClock clock;
    };

    /** Hands a result to the checker on the message thread, if it still exists then. */
    static void deliver (juce::WeakReference<UpdateChecker> checker, const Result& result);
    static Result fetch (const Request& request, const std::atomic<bool>& cancelled);
    static std::unique_ptr<juce::InputStream> openManifest (const Request& request, const std::atomic<bool>& cancelled, int& status);
    void applyResult (const Result& result);
    double currentTimeMs() const;

    Config config;
    std::shared_ptr<std::atomic<bool>> editorGone;

    bool updateCheckRunning = false;
    bool updateCheckDone = false;
    bool updateAvailable = false;
    int updateCheckFailures = 0;
    double nextUpdateCheckMs = 0.0;
    juce::String updateDownloadUrl;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
