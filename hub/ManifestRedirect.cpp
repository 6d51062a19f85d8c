/*
 * Turns the Location of an HTTP redirect into the next absolute address, over HTTPS only.
 * nextHop() completes the Location from the current address with plain string cuts, then hands the
 * result to PluginUpdateInfo::absoluteDownloadUrl() with the start host added to the allowed ones.
 * An empty string means there is no hop to follow.
 */
#include "ManifestRedirect.h"

namespace
{
    const juce::String https ("https://");

    // "scheme:" before any "/", "?" or "#": the address names its own scheme.
    bool namesAScheme (const juce::String& address)
    {
        // In "a/b:c" the part before the colon holds a "/", so it counts as a relative path.
        const int colon = address.indexOfChar (':');
        return colon > 0 && address.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
    }

    // "https://host[:port]" of an absolute HTTPS address.
    juce::String originOf (const juce::String& address)
    {
        // Drops the first 8 characters unread, so the caller must already know that the address is
        // HTTPS.
        const auto rest = address.substring (https.length());
        const int end = rest.indexOfAnyOf ("/?#");
        return https + (end < 0 ? rest : rest.substring (0, end));
    }

    // The address up to and including the last "/" of its path.
    juce::String directoryOf (const juce::String& address)
    {
        const auto origin = originOf (address);
        // The query goes first because it may contain a "/" itself: "/a/b?x=/c" gives "/a/".
        const auto path = address.substring (origin.length()).upToFirstOccurrenceOf ("?", false, false);
        return origin + (path.isEmpty() ? juce::String ("/") : path.upToLastOccurrenceOf ("/", true, false));
    }
}

bool ManifestRedirect::isRedirectStatus (int status) noexcept
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

juce::String ManifestRedirect::hostOf (const juce::String& address)
{
    const int schemeEnd = address.indexOf ("://");
    if (schemeEnd < 0)
        return {};

    auto authority = address.substring (schemeEnd + 3);
    // Cut before looking for "@" and ":", which may also occur in the path or query.
    const int end = authority.indexOfAnyOf ("/?#");
    if (end >= 0)
        authority = authority.substring (0, end);

    return authority.fromLastOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (":", false, false);
}

juce::String ManifestRedirect::nextHop (const juce::String& current, const juce::String& location,
                                        const juce::String& start, const PluginUpdateInfo::Site& site)
{
    auto target = location.trim().upToFirstOccurrenceOf ("#", false, false);

    if (target.isEmpty() || ! current.startsWithIgnoreCase (https))
        return {};

    // Puts the scheme in lower case, so the helpers work on one spelling.
    const auto here = https + current.substring (https.length());
    // The order of the tests matters: "//" must come before "/", which it also starts with. From
    // "/a/b", the Location "c" leads to "/a/c" and "/c" to "/c".
    juce::String absolute;

    if (target.startsWithIgnoreCase (https))
        absolute = https + target.substring (https.length());
    else if (namesAScheme (target))
        return {}; // plain HTTP or any other scheme
    else if (target.startsWith ("//"))
        absolute = "https:" + target;
    else if (target.startsWithChar ('/'))
        absolute = originOf (here) + target;
    else
        absolute = directoryOf (here) + target;

    // The same rules as a download address, with the manifest's own host allowed as well.
    auto hopSite = site;
    // Added to the copy only, so the caller's list stays as it was.
    const auto startHost = hostOf (start);
    if (startHost.isNotEmpty())
        hopSite.allowedHosts.addIfNotAlreadyThere (startHost, true);

    return PluginUpdateInfo::absoluteDownloadUrl (absolute, hopSite);
}
