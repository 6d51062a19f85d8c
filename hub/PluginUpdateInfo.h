#pragma once

#include <juce_core/juce_core.h>

/** Reading the update manifest: download entries, their addresses and version numbers. */
struct PluginUpdateInfo
{
    /** Which entry of a download section this build reads: "mac", "windows" or "linux". */
    enum class Platform
    {
        mac,
        windows,
        linuxDesktop
    };

    static Platform currentPlatform();
    static juce::String platformKey (Platform platform);

    /** Where download addresses may lead: relative ones are taken from root, and an absolute one
        must be HTTPS on one of the allowed hosts (host names compared without regard to case). */
    struct Site
    {
        juce::String root;
        juce::StringArray allowedHosts;

        /** The vendor's site from the build settings. */
        static Site fromBuildSettings();
    };

    struct DownloadInfo
    {
        bool found = false;
        juce::String url;
    };

    /** The download address of one platform in an "artifacts" or "downloads" section: either a
        text or an object with a "url" text, absolute or relative to the site root. */
    static DownloadInfo readDownloadForPlatform (const juce::var& section, Platform platform,
                                                 const Site& site = Site::fromBuildSettings());

    /** The accepted absolute form of a download address, or an empty string. Only a plain
        https://host/... address on an allowed host passes: no user name, no port other than
        443, no characters a browser or shell would read differently. */
    static juce::String absoluteDownloadUrl (const juce::String& address, const Site& site = Site::fromBuildSettings());

    /** The manifest's "latestVersion" as trimmed text: a string, or a number as written
        (1.1 reads "1.1"); any other kind of value, or none, gives an empty text. */
    static juce::String readLatestVersion (const juce::var& manifest);

    /** The first run of decimal digits in a version part ("60 Beta" gives 60, "rc1" 1, "" 0). */
    static int parseVersionPart (const juce::String& part);

    /** Whether the offered version is higher than our own, compared part by part at the dots. */
    static bool isVersionHigher (const juce::String& offered, const juce::String& own);
};
