#pragma once

#include "PluginUpdateInfo.h"

/** Following the update manifest when the service has moved it (the bare domain to its www
    name, a new path). Every hop must be HTTPS, on the manifest's own host or an allowed host,
    under the same address rules as a download address; a hop to another host or to plain HTTP
    ends the attempt, and so does a loop or a chain longer than maxRedirects. */
struct ManifestRedirect
{
    /** The most hops one attempt follows. */
    static constexpr int maxRedirects = 4;

    /** The statuses that move a resource and name the new place in Location. */
    static bool isRedirectStatus (int status) noexcept;

    /** The absolute address a Location header leads to from the current address (absolute,
        host-relative or path-relative, the fragment dropped), or an empty string when that hop
        may not be taken. start is the manifest address the attempt began with. */
    static juce::String nextHop (const juce::String& current, const juce::String& location,
                                 const juce::String& start, const PluginUpdateInfo::Site& site);

    /** The host of an absolute address, as written ("https://Kelmar.audio:443/x" gives
        "Kelmar.audio"); empty when there is none. */
    static juce::String hostOf (const juce::String& address);
};
