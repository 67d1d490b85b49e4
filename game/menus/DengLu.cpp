// Login request, hand-over to the main menu, login panel.
#include "game/menus/DengLu.h"

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StoredKeys.h"
#include "game/host/HostActivity.h"

namespace game {

void DengLu::reflect(engine::ClassInfo& info)
{
    info.method<&DengLu::Login>("Login")
        .method<&DengLu::LoadStart>("LoadStart")
        .method<&DengLu::QQdengLu>("QQdengLu")
        .method<&DengLu::WeiXindengLu>("WeiXindengLu")
        .method<&DengLu::QQCallBack>("QQCallBack")
        .method<&DengLu::LoginSetFalse>("LoginSetFalse")
        .method<&DengLu::LoginSetTrue>("LoginSetTrue")
        .field("sceneindex", &DengLu::sceneindex)
        .field("DengLuPanel", &DengLu::DengLuPanel)
        .optional(); // the start-up scene's has no login panel to hide
}

void DengLu::Start()
{
    if (sceneindex != 0)
        return;
    // Scheduled before the host call, so the menu still comes when there is no host.
    invoke("LoadStart", 1.0f);
    Login();
}

void DengLu::Update()
{
    if (sceneindex != 1)
        return;
    int32_t flag = runtime().settings().getInt(keys::denglu);
    if (flag == 0)
        DengLuPanel->setActive(false);
    else if (flag == 1)
        DengLuPanel->setActive(true);
}

void DengLu::Login()
{
    logInfo("登录方法接收");
    HostActivityCall(runtime(), "Login");
}

void DengLu::LoadStart() { runtime().scenes().load("MainMenu"); }

void DengLu::QQdengLu()
{
    logInfo("QQ登录");
    HostActivityCall(runtime(), "QQdenglu");
}

void DengLu::WeiXindengLu()
{
    logInfo("微信登录");
    HostActivityCall(runtime(), "WeiXindenglu");
}

void DengLu::QQCallBack()
{
    runtime().settings().setInt(keys::denglu, 0);
    // The answer may come while the start-up scene, which has no panel, is still up.
    if (auto* panel = DengLuPanel.tryGet())
        panel->setActive(false);
}

void DengLu::LoginSetFalse() { runtime().settings().setInt(keys::denglu, 0); }

void DengLu::LoginSetTrue() { runtime().settings().setInt(keys::denglu, 1); }

} // namespace game
