// The packagers' switch, VEXO_UPDATE_CHECK. A tree configured with
// -DVEXO_UPDATE_SITE_ROOT=http://127.0.0.1:PORT aims the update service at a server this test
// runs on that port: with the check built in, the open editor's request arrives there; built
// without it, nothing arrives while the editor is open and the hub offers Settings and About only.

#include "support/HeadlessWindow.h"
#include "support/LoopbackServer.h"

#include "ProductInfo.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using EditorTest::Harness;

namespace
{
    /** The compiled-in service's port when it is on this machine's loopback, else 0. */
    int loopbackServicePort()
    {
        const juce::URL root (ProductInfo::updateSiteRoot);
        return root.getDomain() == "127.0.0.1" ? root.getPort() : 0;
    }
}

TEST (UpdateCheckSwitch, theOpenEditorAsksTheServiceOnlyWhenTheCheckIsBuiltIn)
{
    const int port = loopbackServicePort();
    if (port == 0)
        GTEST_SKIP() << "the update service is " << ProductInfo::updateSiteRoot
                     << "; configure a tree with -DVEXO_UPDATE_SITE_ROOT=http://127.0.0.1:PORT to run this";

    LoopbackServer server (LoopbackServer::respond (200, R"({"latestVersion": "0.1"})"), port);
    ASSERT_EQ (server.getPort(), port) << "port " << port << " is taken";

    // The environment's off switch would hide what the build does.
    unsetenv ("VEXO_UPDATE_CHECK");
    {
        Harness h;
        h.editor->setVisible (false);
        h.editor->setVisible (true);
        HeadlessTest::runMessageLoopUntil ([&server] { return server.getRequestCount() > 0; }, 3000);

        h.click (Harness::at (h.header(), { 18, 18 }));
        ASSERT_TRUE (h.hub().isVisible());
        const auto tabs = h.hub().getConfig().tabs;

        if (VEXO_UPDATE_CHECK)
        {
            EXPECT_GE (server.getRequestCount(), 1) << "the built-in check never reached the service";
        }
        else
        {
            EXPECT_EQ (server.getRequestCount(), 0);
            EXPECT_EQ (tabs, juce::StringArray ({ "Settings", "About" }));
            EXPECT_EQ (h.hub().getConfig().message, "Tooltips");
        }
    }
    HeadlessTest::dispatchQueued();
    EXPECT_TRUE (VEXO_UPDATE_CHECK || server.getRequestCount() == 0);
}

TEST (UpdateCheckSwitch, withoutTheCheckTheHubHasNoUpdatePage)
{
    if (VEXO_UPDATE_CHECK)
        GTEST_SKIP() << "a build with the update check";

    unsetenv ("VEXO_UPDATE_CHECK");
    Harness h;
    EXPECT_TRUE (h.header().getUpdateDotHitBounds().isEmpty());

    // Asked for by number, the Update page still lands on Settings; About is the other tab.
    h.editor->showPluginHub (PluginHub::updatePage);
    EXPECT_EQ (h.hub().getConfig().tabs, juce::StringArray ({ "Settings", "About" }));
    EXPECT_EQ (h.hub().getConfig().message, "Tooltips");
    h.editor->showPluginHub (PluginHub::aboutPage);
    EXPECT_EQ (h.hub().getConfig().activeTab, 1);
}
