#include "PluginUpdateInfo.h"

#include "ProductInfo.h"

#include <limits>

namespace
{
    // Characters a download address may hold beyond letters and digits. Left out on purpose:
    // '\' (browsers read it as '/'), '"', '$', '`' (the desktop opens addresses through a shell
    // command line), '<', '>', '{', '}', '|', '^', '[', ']', ''' and every blank or control
    // character.
    bool isAllowedAddressCharacter (juce::juce_wchar c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;

        return juce::String ("-._~/?#%&=+,;:@!*()").containsChar (c);
    }

    bool hasOnlyAllowedCharacters (const juce::String& address)
    {
        for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
            if (! isAllowedAddressCharacter (*p))
                return false;

        return true;
    }

    // Every '%' must start an escape of two hex digits.
    bool hasWellFormedEscapes (const juce::String& address)
    {
        for (int i = address.indexOfChar ('%'); i >= 0; i = address.indexOfChar (i + 1, '%'))
            if (juce::CharacterFunctions::getHexDigitValue (address[i + 1]) < 0
                || juce::CharacterFunctions::getHexDigitValue (address[i + 2]) < 0)
                return false;

        return true;
    }

    // A relative address is a path: no scheme ("https:evil"), no host ("//evil").
    bool isPlainRelativePath (const juce::String& address)
    {
        if (address.startsWith ("//"))
            return false;

        const auto firstSegment = address.upToFirstOccurrenceOf ("/", false, false)
                                      .upToFirstOccurrenceOf ("?", false, false)
                                      .upToFirstOccurrenceOf ("#", false, false);
        return ! firstSegment.containsChar (':');
    }

    // The authority of https://authority/... must be one allowed host, with at most the default
    // port: "kelmar.audio:x@evil" and "kelmar.audio." lead elsewhere. Host names carry no case
    // (KELMAR.AUDIO is the same site); the rest of the address is left as it was written.
    bool isAllowedAuthority (const juce::String& authority, const juce::StringArray& allowedHosts)
    {
        if (authority.containsChar ('@'))
            return false;

        auto host = authority;

        if (authority.containsChar (':'))
        {
            if (authority.fromFirstOccurrenceOf (":", false, false) != "443")
                return false;

            host = authority.upToFirstOccurrenceOf (":", false, false);
        }

        return host.isNotEmpty() && allowedHosts.contains (host, true);
    }

    bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    juce::StringArray splitAtDots (const juce::String& version)
    {
        juce::StringArray parts;
        int start = 0;

        for (int dot = version.indexOfChar ('.'); dot >= 0; dot = version.indexOfChar (start, '.'))
        {
            parts.add (version.substring (start, dot));
            start = dot + 1;
        }

        parts.add (version.substring (start));
        return parts;
    }
}

PluginUpdateInfo::Platform PluginUpdateInfo::currentPlatform()
{
#if JUCE_MAC
    return Platform::mac;
#elif JUCE_WINDOWS
    return Platform::windows;
#else
    return Platform::linuxDesktop;
#endif
}

juce::String PluginUpdateInfo::platformKey (Platform platform)
{
    switch (platform)
    {
        case Platform::mac: return "mac";
        case Platform::windows: return "windows";
        case Platform::linuxDesktop: return "linux";
    }

    return {};
}

PluginUpdateInfo::Site PluginUpdateInfo::Site::fromBuildSettings()
{
    return { ProductInfo::updateSiteRoot, juce::StringArray::fromTokens (ProductInfo::downloadHosts, ",", "") };
}

PluginUpdateInfo::DownloadInfo PluginUpdateInfo::readDownloadForPlatform (const juce::var& section, Platform platform, const Site& site)
{
    DownloadInfo info;
    const juce::Identifier key (platformKey (platform));

    if (! section.isObject() || ! section.hasProperty (key))
        return info;

    const auto& entry = section[key];

    if (entry.isString())
        info.url = absoluteDownloadUrl (entry.toString(), site);
    else if (entry.isObject() && entry["url"].isString())
        info.url = absoluteDownloadUrl (entry["url"].toString(), site);

    info.found = info.url.isNotEmpty();
    return info;
}

juce::String PluginUpdateInfo::absoluteDownloadUrl (const juce::String& address, const Site& site)
{
    const auto trimmed = address.trim();

    if (trimmed.isEmpty() || ! hasOnlyAllowedCharacters (trimmed) || ! hasWellFormedEscapes (trimmed))
        return {};

    const juce::String https ("https://");
    juce::String absolute;

    if (trimmed.startsWithIgnoreCase (https))
        absolute = https + trimmed.substring (https.length());
    else if (trimmed.startsWithIgnoreCase ("http://") || ! isPlainRelativePath (trimmed))
        return {};
    else
        absolute = site.root.trimCharactersAtEnd ("/") + (trimmed.startsWithChar ('/') ? "" : "/") + trimmed;

    if (! absolute.startsWith (https) || ! hasOnlyAllowedCharacters (absolute))
        return {};

    const auto rest = absolute.substring (https.length());
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    return isAllowedAuthority (authority, site.allowedHosts) ? absolute : juce::String();
}

juce::String PluginUpdateInfo::readLatestVersion (const juce::var& manifest)
{
    const auto& latest = manifest["latestVersion"];

    // A boolean, an array or an object says nothing about a version, whatever its text form.
    if (latest.isString() || latest.isInt() || latest.isInt64() || latest.isDouble())
        return latest.toString().trim();

    return {};
}

int PluginUpdateInfo::parseVersionPart (const juce::String& part)
{
    auto p = part.getCharPointer();

    while (! p.isEmpty() && ! isAsciiDigit (*p))
        ++p;

    // A run too long for an int counts as the largest int: still higher than any real number.
    juce::int64 value = 0;

    for (; ! p.isEmpty() && isAsciiDigit (*p); ++p)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (*p - '0'));

    return (int) value;
}

bool PluginUpdateInfo::isVersionHigher (const juce::String& offered, const juce::String& own)
{
    const auto offeredParts = splitAtDots (offered.trim());
    const auto ownParts = splitAtDots (own.trim());

    for (int k = 0; k < juce::jmax (offeredParts.size(), ownParts.size()); ++k)
    {
        const auto a = parseVersionPart (offeredParts[k]);
        const auto b = parseVersionPart (ownParts[k]);

        if (a != b)
            return a > b;
    }

    return false;
}
