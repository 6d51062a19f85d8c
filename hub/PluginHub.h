#pragma once

#include "EmbeddedModal.h"

#include <functional>

/** The hub's pages in the editor's dialog: Update (only while a newer release is known),
    Settings (the hover-help switch) and About. Each page is rebuilt from the editor's state
    whenever it is shown, switched to or refreshed. Message thread only. */
class PluginHub
{
public:
    enum Page
    {
        defaultPage = -1,
        updatePage = 0,
        settingsPage = 1,
        aboutPage = 2
    };

    /** How the Update page closes: Download opens the address, Later (or Escape) just closes. */
    enum UpdateResult
    {
        laterResult = 0,
        downloadResult = 1
    };

    /** What the pages show; the owner keeps it up to date. */
    struct State
    {
        bool updateAvailable = false;
        juce::String updateDownloadUrl;
        bool hoverHelpEnabled = true;
        juce::String versionText;
    };

    explicit PluginHub (EmbeddedModal& modal);

    /** Opens the hub on a page; defaultPage asks for Update while one is known, else Settings. */
    void showPluginHub (int page);

    /** Shows another page in the open hub (the tabs call it). */
    void setHubTab (int page);

    /** Rebuilds the page being shown after the state changed; nothing while the hub is closed. */
    void refreshPluginHub();

    /** The dialog configuration of a page. */
    EmbeddedModal::Config makeHubConfig (int page);

    /** Acts on a closed page: Download opens the update's address, when there is one. */
    void handleHubResult (int page, int result, const juce::StringPairArray& values);

    /** The page a request lands on: Update only while an update is known. */
    int normalisePage (int page) const noexcept;

    int getCurrentPage() const noexcept { return currentHubPage; }

    State state;

    /** The Settings page's switch changed hover help. */
    std::function<void (bool)> onHoverHelpChanged;

    /** Opens an address in the default browser. */
    std::function<void (const juce::String&)> openDownload;

private:
    EmbeddedModal& modal;
    int currentHubPage = settingsPage;

    void present (int page);

    JUCE_DECLARE_NON_COPYABLE (PluginHub)
};
