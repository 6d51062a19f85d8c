// Version comparison, download entries and the download-address check, including addresses
// written to send a browser to another host.

#include "hub/PluginUpdateInfo.h"

#include <gtest/gtest.h>

namespace
{
    const PluginUpdateInfo::Site site { "https://kelmar.audio", { "kelmar.audio", "www.kelmar.audio" } };

    juce::var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }
}

TEST (PluginUpdateInfo, ComparesVersionsPartByPart)
{
    struct Case
    {
        const char* offered;
        bool higher;
    };
    const Case cases[] = {
        { "1.0.61", true },
        { "1.0.60", false },
        { "1.1", true },
        { "1.0.60.1", true },
        { "1.0.59.9", false },
        { "2", true },
        { "v1.0.61", true },
        { "1.0.60 Beta", false },
        { " 1.0.61 ", true },
        { "1..60", false },
        { "0.9.99", false },
        { "1.0.600", true },
        { "99999999999999999999", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginUpdateInfo::isVersionHigher (c.offered, "1.0.60 Beta"), c.higher) << c.offered;
}

TEST (PluginUpdateInfo, ParsesTheFirstDigitRunOfAPart)
{
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("60 Beta"), 60);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("v2"), 2);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("rc1"), 1);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart (""), 0);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("beta"), 0);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("12a34"), 12);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("007"), 7);
    // Digits of other scripts are not version digits.
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart (juce::String (juce::CharPointer_UTF8 ("\xd9\xa3"))), 0);
    EXPECT_EQ (PluginUpdateInfo::parseVersionPart ("123456789012345"), std::numeric_limits<int>::max());
}

TEST (PluginUpdateInfo, ReadsTheLatestVersionAsText)
{
    struct Case
    {
        const char* manifest;
        const char* version;
    };
    const Case cases[] = {
        { R"({"latestVersion": "1.0.61"})", "1.0.61" },
        { R"({"latestVersion": "  1.0.61 Beta\n"})", "1.0.61 Beta" },
        { R"({"latestVersion": 1.1})", "1.1" },
        { R"({"latestVersion": 2})", "2" },
        { R"({"latestVersion": 10000000000})", "10000000000" },
        { R"({"latestVersion": ""})", "" },
        { R"({"latestVersion": null})", "" },
        { R"({"latestVersion": true})", "" },
        { R"({"latestVersion": [1, 0, 61]})", "" },
        { R"({"latestVersion": {"major": 1}})", "" },
        { R"({"version": "1.0.61"})", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginUpdateInfo::readLatestVersion (parse (c.manifest)), juce::String (c.version)) << c.manifest;
}

TEST (PluginUpdateInfo, ReadsTextAndObjectEntriesOfThePlatform)
{
    using P = PluginUpdateInfo::Platform;
    struct Case
    {
        const char* section;
        const char* url;
    };
    const Case cases[] = {
        { R"({"linux": "/downloads/vexo1.tar.gz"})", "https://kelmar.audio/downloads/vexo1.tar.gz" },
        { R"({"linux": "downloads/vexo1.tar.gz"})", "https://kelmar.audio/downloads/vexo1.tar.gz" },
        { R"({"linux": {"url": "/d/v.zip"}})", "https://kelmar.audio/d/v.zip" },
        { R"({"linux": {"url": "https://www.kelmar.audio/v.zip"}})", "https://www.kelmar.audio/v.zip" },
        { R"({"linux": {"href": "/d/v.zip"}})", "" },
        { R"({"linux": {"url": 5}})", "" },
        { R"({"linux": 5})", "" },
        { R"({"linux": ["/d/v.zip"]})", "" },
        { R"({"linux": ""})", "" },
        { R"({"mac": "/mac.dmg"})", "" },
        { R"(["/d/v.zip"])", "" },
        { R"("/d/v.zip")", "" },
        { R"({"linux": "https://evil.example/v.zip"})", "" },
    };

    for (const auto& c : cases)
    {
        const auto info = PluginUpdateInfo::readDownloadForPlatform (parse (c.section), P::linuxDesktop, site);
        EXPECT_EQ (info.url, juce::String (c.url)) << c.section;
        EXPECT_EQ (info.found, info.url.isNotEmpty()) << c.section;
    }

    const auto mac = PluginUpdateInfo::readDownloadForPlatform (parse (R"({"mac": "/mac.dmg", "linux": "/l"})"), P::mac, site);
    EXPECT_EQ (mac.url, "https://kelmar.audio/mac.dmg");
    EXPECT_EQ (PluginUpdateInfo::platformKey (PluginUpdateInfo::currentPlatform()), "linux");
}

TEST (PluginUpdateInfo, BuildSettingsNameTheVendorSite)
{
    const auto built = PluginUpdateInfo::Site::fromBuildSettings();
    EXPECT_EQ (built.root, "https://kelmar.audio");
    EXPECT_EQ (built.allowedHosts, juce::StringArray ({ "kelmar.audio", "www.kelmar.audio" }));
    EXPECT_EQ (PluginUpdateInfo::absoluteDownloadUrl ("/x"), "https://kelmar.audio/x");
}

// Every address a browser could be made to open on a host other than the two allowed ones is
// refused; so is anything the desktop's shell command line would read differently.
TEST (PluginUpdateInfo, DownloadAddressTable)
{
    struct Case
    {
        const char* address;
        const char* accepted;
    };
    const Case cases[] = {
        // accepted
        { "https://kelmar.audio/downloads/vexo1.zip", "https://kelmar.audio/downloads/vexo1.zip" },
        { "https://www.kelmar.audio/v.zip?build=60&os=linux#notes", "https://www.kelmar.audio/v.zip?build=60&os=linux#notes" },
        { "HTTPS://kelmar.audio/v.zip", "https://kelmar.audio/v.zip" },
        // host names carry no case; the rest stays as the manifest wrote it
        { "https://KELMAR.AUDIO/dl", "https://KELMAR.AUDIO/dl" },
        { "https://Kelmar.audio/V.zip", "https://Kelmar.audio/V.zip" },
        { "https://WWW.Kelmar.Audio:443/Files/V.zip?OS=Linux", "https://WWW.Kelmar.Audio:443/Files/V.zip?OS=Linux" },
        { "  https://kelmar.audio/v.zip \n", "https://kelmar.audio/v.zip" },
        { "https://kelmar.audio", "https://kelmar.audio" },
        { "https://kelmar.audio:443/v.zip", "https://kelmar.audio:443/v.zip" },
        { "https://kelmar.audio/files/v%20final.zip", "https://kelmar.audio/files/v%20final.zip" },
        { "https://kelmar.audio/@evil.example", "https://kelmar.audio/@evil.example" },
        { "/downloads/v.zip", "https://kelmar.audio/downloads/v.zip" },
        { "downloads/v.zip", "https://kelmar.audio/downloads/v.zip" },
        { "v.zip?x=a:b", "https://kelmar.audio/v.zip?x=a:b" },
        // refused: scheme
        { "http://kelmar.audio/v.zip", "" },
        { "ftp://kelmar.audio/v.zip", "" },
        { "file:///etc/passwd", "" },
        { "javascript:alert(1)", "" },
        { "https:evil.example/v.zip", "" },
        { "https:kelmar.audio/v.zip", "" },
        { "https:/kelmar.audio/v.zip", "" },
        { "https:///kelmar.audio/v.zip", "" },
        { "https:\\\\evil.example/v.zip", "" },
        // refused: other hosts
        { "https://evil.example/v.zip", "" },
        { "https://kelmar.audio.evil.example/v.zip", "" },
        { "https://evilkelmar.audio/v.zip", "" },
        { "https://cdn.kelmar.audio/v.zip", "" },
        // refused: user information
        { "https://kelmar.audio@evil.example/v.zip", "" },
        { "https://kelmar.audio:443@evil.example/v.zip", "" },
        { "https://kelmar.audio:x@evil.example/", "" },
        { "https://user@kelmar.audio/v.zip", "" },
        { "https://kelmar.audio%40evil.example/", "" },
        // refused: backslashes
        { "https://evil.example\\@kelmar.audio/", "" },
        { "https://kelmar.audio\\@evil.example/", "" },
        { "https://evil.example\\.kelmar.audio/", "" },
        { "/\\evil.example/v.zip", "" },
        { "https://kelmar.audio/\\evil.example", "" },
        // refused: host spelling
        { "https://kelmar%2Eaudio/v.zip", "" },
        { "https://kelmar%2eaudio/v.zip", "" },
        { "https://kelmar.audio./v.zip", "" },
        { "https://xn--kelmr-0ve.audio/v.zip", "" },
        { "https://kelm\xd0\xb0r.audio/v.zip", "" },
        { "https://\xe2\x84\xaa"
          "elmar.audio/v.zip",
          "" },
        { "https://kelmar\xe3\x80\x82"
          "audio/v.zip",
          "" },
        { "https://[::1]/v.zip", "" },
        { "https://[kelmar.audio]/v.zip", "" },
        { "https://127.0.0.1/v.zip", "" },
        // refused: ports
        { "https://kelmar.audio:8443/v.zip", "" },
        { "https://kelmar.audio:/v.zip", "" },
        { "https://kelmar.audio:0443x/v.zip", "" },
        // refused: relative addresses that name a host or a scheme
        { "//evil.example/v.zip", "" },
        { "///evil.example/v.zip", "" },
        { "evil.example:443/v.zip", "" },
        // refused: blanks and control characters inside
        { "https://kelmar.audio /v.zip", "" },
        { "https://kelmar.audio\t.evil.example/", "" },
        { "https://kelmar.audio/v.zip\nhttps://evil.example", "" },
        { "https://kelmar.audio\r\n.evil.example/", "" },
        { "https://kelmar.audio/v\x01.zip", "" },
        { "https://kelmar.audio/v\x7f.zip", "" },
        // refused: characters the shell or a browser would read differently
        { "https://kelmar.audio/$(touch /tmp/x)", "" },
        { "https://kelmar.audio/`id`", "" },
        { "https://kelmar.audio/\"; xdg-open https://evil.example; \"", "" },
        { "https://kelmar.audio/<script>", "" },
        { "https://kelmar.audio/a'b", "" },
        { "https://kelmar.audio/v%zz.zip", "" },
        { "https://kelmar.audio/v%2.zip", "" },
        // refused: empty
        { "", "" },
        { "   ", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginUpdateInfo::absoluteDownloadUrl (juce::String (juce::CharPointer_UTF8 (c.address)), site),
                   juce::String (c.accepted))
            << "address: " << c.address;

    // A Unicode line separator is no blank to the trim, and no address character either.
    EXPECT_EQ (PluginUpdateInfo::absoluteDownloadUrl (juce::String ("https://kelmar.audio") + juce::String::charToString (0x2028) + "@evil.example", site), "");
}

TEST (PluginUpdateInfo, RelativeAddressesFollowTheSiteRoot)
{
    const PluginUpdateInfo::Site slashRoot { "https://www.kelmar.audio/", { "www.kelmar.audio" } };
    EXPECT_EQ (PluginUpdateInfo::absoluteDownloadUrl ("/v.zip", slashRoot), "https://www.kelmar.audio/v.zip");
    EXPECT_EQ (PluginUpdateInfo::absoluteDownloadUrl ("v.zip", slashRoot), "https://www.kelmar.audio/v.zip");

    const PluginUpdateInfo::Site plainRoot { "http://kelmar.audio", { "kelmar.audio" } };
    EXPECT_EQ (PluginUpdateInfo::absoluteDownloadUrl ("/v.zip", plainRoot), "");
}
