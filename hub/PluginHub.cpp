/*
 * Builds the hub's pages as dialog configurations and shows them in the modal it was given.
 * Opening, tab clicks and refreshes all end in present, which settles the page, remembers it and
 * hands over a new configuration with a result callback. A page shows the state as it was when
 * built, so a later change needs refreshPluginHub. The callbacks hold this, so the hub must
 * outlive them.
 */
#include "PluginHub.h"

#include "HoverHelpSettingControl.h"
#include "ProductInfo.h"

namespace
{
    juce::StringArray hubHeaderTabs (bool updateKnown)
    {
        juce::StringArray tabs;
        if (updateKnown)
            tabs.add ("Update");
        tabs.add ("Settings");
        tabs.add ("About");
        return tabs;
    }

    // Without an update the tabs shift left by one: Settings goes from 1 to 0, About from 2 to 1.
    // The page must be normalised first, or Update would yield 0, the Settings tab.
    int tabOfPage (int page, bool updateKnown)
    {
        const int offset = updateKnown ? 0 : -1;
        switch (page)
        {
            case PluginHub::updatePage: return 0;
            case PluginHub::settingsPage: return 1 + offset;
            default: return 2 + offset;
        }
    }

    // The inverse of tabOfPage: tab 0 without an update is page 1, Settings. A stray index is held
    // within the real pages.
    int pageOfTab (int tab, bool updateKnown)
    {
        const int page = updateKnown ? tab : tab + 1;
        return juce::jlimit ((int) PluginHub::updatePage, (int) PluginHub::aboutPage, page);
    }
}

PluginHub::PluginHub (EmbeddedModal& m) : modal (m) {}

int PluginHub::normalisePage (int page) const noexcept
{
    if (page == settingsPage || page == aboutPage)
        return page;
    return state.updateAvailable ? updatePage : settingsPage;
}

void PluginHub::showPluginHub (int page) { present (page); }

void PluginHub::setHubTab (int page) { present (page); }

void PluginHub::refreshPluginHub()
{
    // The hub's pages always carry tabs, so a visible dialog without them is something else and
    // must not be replaced.
    if (! modal.isVisible() || modal.getConfig().tabs.isEmpty())
        return;

    present (currentHubPage);
}

void PluginHub::present (int requested)
{
    const int page = normalisePage (requested);
    currentHubPage = page;
    // The page is captured by value because currentHubPage may have moved on by the time the
    // result arrives.
    modal.present (makeHubConfig (page), [this, page] (int result, const juce::StringPairArray& values) { handleHubResult (page, result, values); });
}

EmbeddedModal::Config PluginHub::makeHubConfig (int requested)
{
    const int page = normalisePage (requested);
    const bool updateKnown = state.updateAvailable;

    EmbeddedModal::Config config;
    config.title = ProductInfo::productName;
    config.tabs = hubHeaderTabs (updateKnown);
    config.activeTab = tabOfPage (page, updateKnown);
    // The captured updateKnown is the one these tabs were built with: tab 0 stays Settings in a
    // dialog built without an update, even if one is found before the click.
    config.onTabSelected = [this, updateKnown] (int tab) { setHubTab (pageOfTab (tab, updateKnown)); };
    config.escapeCancels = true;
    config.enterSubmits = true;

    switch (page)
    {
        case updatePage:
            // Opening the browser is something only the user asks for: "Later" and Escape
            // dismiss the page, and Enter downloads only while Download itself has the focus
            // (the button's own Return), never from the page as a whole.
            config.message = juce::String ("A newer version of ") + ProductInfo::productName + " is available.";
            config.buttons.add ({ "Later", laterResult, false });
            config.buttons.add ({ "Download", downloadResult, true });
            config.defaultButtonId = downloadResult;
            config.cancelButtonId = laterResult;
            config.enterSubmits = false;
            break;

        case settingsPage:
        {
            config.message = "Tooltips";
            const bool enabled = state.hoverHelpEnabled;
            config.createComponent = [this, enabled] {
                return std::make_unique<HoverHelpSettingControl> (enabled, [this] (bool on) {
                    // The state is set before the callback runs, so a refresh from inside it
                    // rebuilds the page with the new value.
                    state.hoverHelpEnabled = on;
                    if (onHoverHelpChanged != nullptr)
                        onHoverHelpChanged (on);
                });
            };
            config.componentHeight = 28;
            config.buttons.add ({ "Done", 0, true });
            config.defaultButtonId = 0;
            config.cancelButtonId = 0;
            break;
        }

        default:
            config.message = "One-knob build-up effect for filter, noise, space, and width.\n\nVersion "
                             + state.versionText;
            config.buttons.add ({ "Done", 0, true });
            config.defaultButtonId = 0;
            config.cancelButtonId = 0;
            break;
    }
    return config;
}

void PluginHub::handleHubResult (int page, int result, const juce::StringPairArray&)
{
    // The address is read when the page closes, not when it was built, so one emptied meanwhile
    // opens nothing.
    if (page == updatePage && result == downloadResult && state.updateDownloadUrl.isNotEmpty() && openDownload != nullptr)
        openDownload (state.updateDownloadUrl);
}
