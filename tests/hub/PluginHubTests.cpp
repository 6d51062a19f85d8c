// The hub pages in the assembled editor, opened from the header as a user opens them: the tabs
// with and without a known update (found by a check against a manifest served here on
// 127.0.0.1), the About text, Escape, the Download button with and without an address, hover
// help while the hub is open, and the card's geometry by pixel probes.

#include "HubTestSupport.h"
#include "support/LoopbackServer.h"

#include "ProductInfo.h"
#include "gui/Theme.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using EditorTest::Harness;
using LookTestImages::near;
using LookTestImages::over;

namespace
{
    /** The update check aimed at a manifest served here. */
    UpdateChecker::Config checkAgainst (const LoopbackServer& server, int budgetMs = 2000)
    {
        // One budget serves for both connecting and reading, so a test can shorten the whole
        // request with a single number.
        UpdateChecker::Config config;
        config.manifestUrl = server.url();
        config.site = { "https://kelmar.audio", { "kelmar.audio", "www.kelmar.audio" } };
        config.versionText = ProductInfo::versionText;
        config.connectTimeoutMs = budgetMs;
        config.readBudgetMs = budgetMs;
        return config;
    }

    // The path is relative to the site in the config; joined to it, it gives the full address the
    // download test expects.
    const char* const newerWithDownload = R"({"latestVersion": "9.0", "artifacts": {"linux": "/downloads/vexo1.zip"}})";
    const char* const newerWithoutDownload = R"({"latestVersion": "9.0"})";

    /** The window shows the editor again, as a host does: the check starts at once. */
    bool findUpdate (Harness& h)
    {
        h.editor->setVisible (false);
        h.editor->setVisible (true);
        return HeadlessTest::runMessageLoopUntil ([&h] { return ! h.header().getUpdateDotHitBounds().isEmpty(); }, 10000);
    }

    juce::StringArray tabs (Harness& h) { return h.hub().getConfig().tabs; }
    int activeTab (Harness& h) { return h.hub().getConfig().activeTab; }
    // The first line of the message is enough to tell the pages apart. A message without a line
    // break is returned whole.
    juce::String page (Harness& h) { return h.hub().getConfig().message.upToFirstOccurrenceOf ("\n", false, false); }

    const juce::String settingsText = "Tooltips";
    const juce::String aboutText = "One-knob build-up effect for filter, noise, space, and width.";
    const juce::String updateText = "A newer version of Vexo1 is available.";

    /** The card, its header strip and one rectangle per tab, as the dialog lists them. */
    std::vector<juce::Rectangle<int>> hubRects (Harness& h) { return SelectorProbes::debugRects (h.hub()); }

    // The tabs follow the card and its header strip in the list, so tab 0 is entry 2. A tab that
    // does not exist throws from at() instead of clicking somewhere else.
    void clickTab (Harness& h, int tab) { h.click (Harness::at (h.hub(), hubRects (h).at (2 + (size_t) tab).getCentre())); }

    void clickLogo (Harness& h) { h.click (Harness::at (h.header(), { 18, 18 })); }
}

TEST (PluginHub, TheLogoOpensSettingsWithTwoTabsAndTheTabsSwitchPages)
{
    Harness h;
    // No update is known here, which is why the hub opens on Settings and has no third tab.
    EXPECT_TRUE (h.header().getUpdateDotHitBounds().isEmpty());

    clickLogo (h);
    ASSERT_TRUE (h.hub().isVisible());
    EXPECT_EQ (h.hub().getConfig().title, ProductInfo::productName);
    EXPECT_EQ (tabs (h), juce::StringArray ("Settings", "About"));
    EXPECT_EQ (activeTab (h), 0);
    EXPECT_EQ (page (h), settingsText);

    clickTab (h, 0); // the highlighted one: nothing changes
    EXPECT_TRUE (h.hub().isVisible());
    EXPECT_EQ (page (h), settingsText);

    clickTab (h, 1);
    EXPECT_TRUE (h.hub().isVisible());
    EXPECT_EQ (page (h), aboutText);
    EXPECT_EQ (tabs (h), juce::StringArray ("Settings", "About"));
    EXPECT_EQ (activeTab (h), 1);

    clickTab (h, 0);
    EXPECT_EQ (page (h), settingsText);
    EXPECT_EQ (activeTab (h), 0);
}

// A request names a page, not a tab position: About is tab 1 here but becomes tab 2 once an update
// is known. The Update page and unknown numbers fall back to Settings.
TEST (PluginHub, WithoutAnUpdateEveryRequestForTheUpdatePageShowsSettings)
{
    struct Case
    {
        const char* name;
        int request;
        juce::String shown;
        int tab;
    };
    const Case cases[] = {
        { "default", PluginHub::defaultPage, settingsText, 0 },
        { "Update", PluginHub::updatePage, settingsText, 0 },
        { "Settings", PluginHub::settingsPage, settingsText, 0 },
        { "About", PluginHub::aboutPage, aboutText, 1 },
        { "out of range", 7, settingsText, 0 },
    };

    Harness h;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        h.editor->showPluginHub (c.request);
        ASSERT_TRUE (h.hub().isVisible());
        EXPECT_EQ (page (h), c.shown);
        EXPECT_EQ (activeTab (h), c.tab);
        EXPECT_EQ (tabs (h), juce::StringArray ("Settings", "About"));
        // Closing after each case makes the next request open the hub afresh instead of switching
        // a page that is already up.
        EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
        EXPECT_FALSE (h.hub().isVisible());
    }
}

TEST (PluginHub, AnUpdateFoundWhileAboutIsOpenAddsItsTabInPlace)
{
    RecordingBrowser browser;
    LoopbackServer server (LoopbackServer::respond (200, newerWithDownload));
    Harness h (checkAgainst (server));

    h.editor->showPluginHub (PluginHub::aboutPage);
    ASSERT_EQ (activeTab (h), 1);

    ASSERT_TRUE (findUpdate (h));
    EXPECT_TRUE (h.hub().isVisible());
    EXPECT_EQ (page (h), aboutText);
    EXPECT_EQ (tabs (h), juce::StringArray ("Update", "Settings", "About"));
    EXPECT_EQ (activeTab (h), 2);

    // Each tab now leads to its page.
    const std::pair<int, juce::String> steps[] = { { 0, updateText }, { 1, settingsText }, { 2, aboutText } };
    for (const auto& [tab, text] : steps)
    {
        clickTab (h, tab);
        EXPECT_EQ (page (h), text) << tab;
        EXPECT_EQ (activeTab (h), tab);
    }

    // Closed, the menu and the update dot both open the Update page now.
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    clickLogo (h);
    EXPECT_EQ (page (h), updateText);
    EXPECT_EQ (activeTab (h), 0);
    clickTab (h, 1);
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (h.hub().isVisible());

    const auto dot = h.header().getUpdateDotHitBounds().getCentre().roundToInt();
    h.click (Harness::at (h.header(), dot));
    ASSERT_TRUE (h.hub().isVisible());
    EXPECT_EQ (page (h), updateText);

    // The dot again while the hub is open changes nothing.
    clickTab (h, 2);
    h.click (Harness::at (h.header(), dot));
    EXPECT_EQ (page (h), aboutText);

    // Left from another tab, the Update page opened nothing.
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    EXPECT_TRUE (browser.opened().isEmpty());
}

TEST (PluginHub, OnlyDownloadOpensTheAddressAndEscapeDismisses)
{
    enum class Action
    {
        clickDownload,
        clickLater,
        escape,
        enterOnThePage,
        enterOnDownload
    };
    struct Case
    {
        const char* name;
        const char* manifest;
        Action action;
        bool closes;
        juce::StringArray opened;
    };
    const juce::String address = "https://kelmar.audio/downloads/vexo1.zip";
    const Case cases[] = {
        { "no address, Download clicked", newerWithoutDownload, Action::clickDownload, true, {} },
        { "address, Download clicked", newerWithDownload, Action::clickDownload, true, { address } },
        { "address, Enter while Download has the focus", newerWithDownload, Action::enterOnDownload, true, { address } },
        { "address, Later clicked", newerWithDownload, Action::clickLater, true, {} },
        { "address, Escape", newerWithDownload, Action::escape, true, {} },
        { "address, Enter on the page", newerWithDownload, Action::enterOnThePage, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingBrowser browser;
        LoopbackServer server (LoopbackServer::respond (200, c.manifest));
        Harness h (checkAgainst (server));
        ASSERT_TRUE (findUpdate (h));

        h.editor->showPluginHub (PluginHub::defaultPage);
        ASSERT_EQ (page (h), updateText);
        switch (c.action)
        {
            case Action::clickDownload: h.clickOn (EditorTest::buttonWithText (h.hub(), "Download")); break;
            case Action::clickLater: h.clickOn (EditorTest::buttonWithText (h.hub(), "Later")); break;
            case Action::escape: EXPECT_TRUE (h.key (juce::KeyPress::escapeKey)); break;
            case Action::enterOnThePage: h.key (juce::KeyPress::returnKey); break;
            case Action::enterOnDownload:
                EditorTest::buttonWithText (h.hub(), "Download").grabKeyboardFocus();
                EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
                break;
        }
        // A button's own Return clicks it through the message loop: a page that stays open has
        // dispatched everything the key queued.
        if (c.closes)
            EXPECT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return ! h.hub().isVisible(); }, 10000));
        else
            HeadlessTest::dispatchQueued();

        EXPECT_EQ (h.hub().isVisible(), ! c.closes);
        EXPECT_EQ (browser.opened(), c.opened);
    }
}

// The page helper looks only at the first line, so the line breaks and the version need the whole
// message.
TEST (PluginHub, AboutShowsTheVersionAfterExactlyTwoLineBreaks)
{
    Harness h;
    h.editor->showPluginHub (PluginHub::aboutPage);
    const auto message = h.hub().getConfig().message;

    EXPECT_EQ (message, aboutText + "\n\nVersion " + ProductInfo::versionText);
    // Cutting off the description leaves the break and the version alone, so a failure here prints
    // just the part that differs.
    EXPECT_EQ (message.fromFirstOccurrenceOf (aboutText, false, false), "\n\nVersion " + juce::String (ProductInfo::versionText));
    EXPECT_TRUE (message.endsWith ("\n\nVersion " + juce::String (ProductInfo::versionText)));
}

TEST (PluginHub, EscapeOnSettingsOrAboutClosesAndDoesNothingElse)
{
    for (const auto requested : { (int) PluginHub::settingsPage, (int) PluginHub::aboutPage })
    {
        SCOPED_TRACE (requested);
        RecordingBrowser browser;
        Harness h;
        h.clickRangeCell (2);
        const auto undoBefore = h.undoButton().isEnabled();

        h.editor->showPluginHub (requested);
        ASSERT_TRUE (h.hub().isVisible());
        EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
        EXPECT_FALSE (h.hub().isVisible());

        EXPECT_EQ ((int) h.value (VexoParameters::range), 2);
        EXPECT_EQ (h.undoButton().isEnabled(), undoBefore);
        EXPECT_FALSE (h.redoButton().isEnabled());
        EXPECT_FALSE (h.home.settingsFile().exists());
        EXPECT_TRUE (browser.opened().isEmpty());

        // Escape again, with the hub closed, is not the editor's.
        EXPECT_FALSE (h.key (juce::KeyPress::escapeKey));
    }
}

TEST (PluginHub, OpeningTheHubHidesAndSuspendsHoverHelpUntilItCloses)
{
    Harness h;
    auto restOn = [&h] (juce::Component& c) {
        const auto at = Harness::centreOf (c);
        h.window->move (at);
        h.window->move (at.translated (1.0f, 0.0f));
    };
    // The help has decided once it no longer waits for the rest to end; the time-out only turns
    // a hang into a failure.
    auto panelShows = [&h] {
        EXPECT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return ! h.editor->isHoverHelpPending(); }, 10000));
        return h.hoverPanel().isVisible();
    };

    restOn (h.initButton());
    ASSERT_TRUE (panelShows());

    clickLogo (h);
    ASSERT_TRUE (h.hub().isVisible());
    EXPECT_FALSE (h.hoverPanel().isVisible());

    // Under the open hub the pointer may rest anywhere: no help comes up.
    restOn (h.initButton());
    EXPECT_FALSE (panelShows());
    restOn (EditorTest::buttonWithText (h.hub(), "Done"));
    EXPECT_FALSE (panelShows());

    h.clickOn (EditorTest::buttonWithText (h.hub(), "Done"));
    EXPECT_FALSE (h.hub().isVisible());
    h.window->moveOutside();
    restOn (h.undoButton());
    EXPECT_TRUE (panelShows());
}

TEST (PluginHub, EveryPageIsTheSameCardWithItsButtonBottomRight)
{
    RecordingBrowser browser;
    LoopbackServer server (LoopbackServer::respond (200, newerWithDownload));
    Harness h (checkAgainst (server));
    ASSERT_TRUE (findUpdate (h));
    h.window->moveOutside();
    const auto under = h.render();

    const auto& palette = Theme::editorPalette();
    auto scrimmed = [&] (juce::Point<int> p) { return over (under.getPixelAt (p.x, p.y), palette.scrim); };
    auto card = [&] (juce::Point<int> p) { return over (scrimmed (p), palette.cardBackground); };
    auto header = [&] (juce::Point<int> p) { return over (card (p), palette.headerBackground); };
    auto border = [&] (juce::Colour inside) { return over (inside, palette.border); };

    struct Case
    {
        const char* name;
        int page;
        const char* button;
        juce::Rectangle<int> buttonBounds;
    };
    const Case cases[] = {
        { "Settings", PluginHub::settingsPage, "Done", { 384, 191, 64, 28 } },
        { "About", PluginHub::aboutPage, "Done", { 384, 191, 64, 28 } },
        { "Update", PluginHub::updatePage, "Download", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        h.editor->showPluginHub (c.page);
        const auto rects = hubRects (h);
        ASSERT_GE (rects.size(), 2u);
        EXPECT_EQ (rects[0], juce::Rectangle<int> (16, 35, 448, 200));
        EXPECT_EQ (rects[1], juce::Rectangle<int> (16, 35, 448, 36));

        auto& button = EditorTest::buttonWithText (h.hub(), c.button);
        if (! c.buttonBounds.isEmpty())
        {
            EXPECT_EQ (button.getBounds(), c.buttonBounds);
        }
        EXPECT_EQ (button.getBottom(), 219);
        EXPECT_EQ (button.getRight(), 448);

        const auto image = h.render();
        struct Probe
        {
            const char* where;
            juce::Point<int> at;
            juce::Colour expected;
        };
        const Probe probes[] = {
            { "scrim, left of the card", { 8, 120 }, scrimmed ({ 8, 120 }) },
            { "scrim, above the card", { 240, 20 }, scrimmed ({ 240, 20 }) },
            { "scrim, below the card", { 240, 250 }, scrimmed ({ 240, 250 }) },
            { "card outline, left", { 16, 150 }, border (card ({ 16, 150 })) },
            { "card outline, top", { 200, 35 }, border (header ({ 200, 35 })) },
            { "card outline, right", { 463, 150 }, border (card ({ 463, 150 })) },
            { "card outline, bottom", { 200, 234 }, border (card ({ 200, 234 })) },
            { "header strip", { 20, 60 }, header ({ 20, 60 }) },
            { "header strip, last row", { 20, 70 }, header ({ 20, 70 }) },
            { "line under the header", { 20, 71 }, border (card ({ 20, 71 })) },
            { "card below the header", { 20, 72 }, card ({ 20, 72 }) },
            { "card, bottom left", { 20, 230 }, card ({ 20, 230 }) },
            { "card, left of the button", { button.getX() - 2, button.getBounds().getCentreY() }, card ({ button.getX() - 2, button.getBounds().getCentreY() }) },
            { "card, below the button", { button.getBounds().getCentreX(), 224 }, card ({ button.getBounds().getCentreX(), 224 }) },
        };
        for (const auto& p : probes)
            EXPECT_TRUE (near (image.getPixelAt (p.at.x, p.at.y), p.expected, 2)) << p.where << " at " << p.at.toString();

        // The button itself is drawn where it is placed: its middle is not the card.
        const auto centre = button.getBounds().getCentre();
        EXPECT_FALSE (near (image.getPixelAt (centre.x, centre.y), card (centre), 6));
        EXPECT_FALSE (near (image.getPixelAt (button.getX() + 1, centre.y), card ({ button.getX() + 1, centre.y }), 6));

        // Left through the About tab, so the Update page never opens its address.
        h.editor->showPluginHub (PluginHub::aboutPage);
        EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    }
    EXPECT_TRUE (browser.opened().isEmpty());
}

TEST (PluginHub, AnEditorClosedWhileItsCheckIsUnderWayIsLeftAlone)
{
    LoopbackServer server (LoopbackServer::silent());
    {
        Harness h (checkAgainst (server, 300));
        h.editor->setVisible (false);
        h.editor->setVisible (true);
        ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&server] { return server.getRequestCount() > 0; }, 10000));
    }

    // The request ends on its own; its result finds no editor to report to.
    EXPECT_TRUE (HubTestSupport::waitForIdleNetworkPool (10000));
}

TEST (PluginHub, TheEditorsTimerRetriesAFailedCheckAndTheDotLightsWithoutReopening)
{
    // The service is down for the first attempt and back for the next one.
    std::atomic<bool> healthy { false };
    LoopbackServer server ([&healthy] (LoopbackServer::Connection& connection) {
        if (healthy)
            connection.sendResponse (200, newerWithDownload);
        else
            connection.sendResponse (503, "down");
    });
    TestClock clock;
    auto config = checkAgainst (server);
    config.clock = clock.reader();
    Harness h (config);

    h.editor->setVisible (false);
    h.editor->setVisible (true);
    ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&server] { return server.getRequestCount() == 1; }, 10000));
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool (10000));
    Harness::dispatchPending();
    EXPECT_TRUE (h.header().getUpdateDotHitBounds().isEmpty());

    // Not due yet: a tick of the editor's timer (seen as it reads the clock) starts no request.
    clock.advance (4999);
    const auto readsBefore = clock.reads();
    ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&] { return clock.reads() > readsBefore; }, 10000));
    ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool (10000));
    EXPECT_EQ (server.getRequestCount(), 1);

    // Due: the next tick of the editor's own timer asks again, and the dot lights.
    healthy = true;
    clock.advance (1);
    ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&h] { return ! h.header().getUpdateDotHitBounds().isEmpty(); }, 10000));
    EXPECT_EQ (server.getRequestCount(), 2);
    h.editor->showPluginHub (PluginHub::defaultPage);
    EXPECT_EQ (page (h), updateText);
}

TEST (PluginHub, AFailedCheckLeavesTheOpenPageAlone)
{
    LoopbackServer server (LoopbackServer::respond (500, "down"));
    TestClock clock;
    auto config = checkAgainst (server);
    config.clock = clock.reader();
    Harness h (config);

    h.editor->showPluginHub (PluginHub::settingsPage);
    ASSERT_TRUE (h.hub().isVisible());
    // A mark on the page as built: a rebuilt page would not carry it.
    EditorTest::buttonWithText (h.hub(), "Done").getProperties().set ("shownSince", "open");

    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        SCOPED_TRACE (attempt);
        if (attempt == 1)
        {
            h.editor->setVisible (false);
            h.editor->setVisible (true);
        }
        else
        {
            clock.advance (5000);
        }
        ASSERT_TRUE (HeadlessTest::runMessageLoopUntil ([&server, attempt] { return server.getRequestCount() == attempt; }, 10000));
        ASSERT_TRUE (HubTestSupport::waitForIdleNetworkPool (10000));
        Harness::dispatchPending();

        EXPECT_TRUE (h.hub().isVisible());
        EXPECT_EQ (page (h), settingsText);
        EXPECT_EQ (EditorTest::buttonWithText (h.hub(), "Done").getProperties()["shownSince"].toString(), "open");
    }
}
