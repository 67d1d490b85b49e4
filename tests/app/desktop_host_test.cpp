// The desktop and browser hosts: the game's "Quit" and "YinSi" calls do what they mean there, the rest are recorded or fail.
#include <gtest/gtest.h>

#include "app/host/DesktopHost.h"
#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"
#include "game/host/HostActivity.h"
#include "game/menus/StorePages.h"

namespace {

engine::RuntimeOptions quiet()
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.audioDevice = false;
    return o;
}

} // namespace

TEST(DesktopHost, QuitEndsTheGameAndThePrivacyCallOpensThePageThroughTheOpener)
{
    engine::Runtime rt(quiet());
    rt.setHost(app::makeHost("desktop", rt));
    ASSERT_EQ(rt.host().backendName(), "desktop");
    game::HostActivityCall(rt, "StartGameCha");
    EXPECT_FALSE(rt.quitRequested());
    EXPECT_TRUE(rt.service<engine::UrlOpener>().opened().empty());
    game::HostActivityCall(rt, "YinSi");
    EXPECT_EQ(rt.service<engine::UrlOpener>().opened(), (std::vector<std::string>{std::string(game::pages::privacyPolicy)}));
    EXPECT_FALSE(rt.quitRequested());
    game::HostActivityCall(rt, "Quit");
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_EQ(rt.host().openHandles(), 0u);
    EXPECT_EQ(dynamic_cast<engine::RecordingHost&>(rt.host()).calls(),
              (std::vector<std::string>{"StartGameCha", "YinSi", "Quit"}));
}

TEST(DesktopHost, TheEngineMakesOnlyItsOwnHosts)
{
    engine::Runtime rt(quiet());
    for (std::string_view name : {"none", "record"}) {
        auto host = app::makeHost(name, rt);
        ASSERT_TRUE(host) << name;
        EXPECT_EQ(host->backendName(), name);
    }
    EXPECT_EQ(engine::makeHostBridge("desktop"), nullptr) << "the engine knows no game's host";
    EXPECT_EQ(app::makeHost("phone", rt), nullptr);
}

// In a browser only the privacy page can be had (in a new tab); what only a phone's host answers fails
// as with no host, handles released, and quitting leaves the page running.
TEST(WebHost, OpensOnlyThePrivacyPageAndFailsThePhonesCalls)
{
    engine::Runtime rt(quiet());
    rt.setHost(app::makeHost("web", rt));
    ASSERT_EQ(rt.host().backendName(), "web");
    EXPECT_FALSE(rt.host().showsRewardedVideo());
    for (const char* call : {"Login", "Init", "KeFu", "QQdenglu", "WeiXindenglu", "AddCoin", "OnPanelCha", "Quit"}) {
        EXPECT_THROW(game::HostActivityCall(rt, call), engine::HostError) << call;
        EXPECT_EQ(rt.host().openHandles(), 0u) << call;
    }
    EXPECT_FALSE(rt.quitRequested());
    EXPECT_TRUE(rt.service<engine::UrlOpener>().opened().empty());
    game::HostActivityCall(rt, "YinSi");
    EXPECT_EQ(rt.service<engine::UrlOpener>().opened(), (std::vector<std::string>{std::string(game::pages::privacyPolicy)}));
}
