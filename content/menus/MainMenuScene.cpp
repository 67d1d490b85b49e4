// The main menu scene: for now the title, the login panel and the loading screen.
#include "content/Scenes.h"
#include "content/ui/UiBuilder.h"
#include "game/level/LoadingHandler.h"
#include "game/menus/DengLu.h"

namespace content {

void buildMainMenu(engine::Runtime& rt)
{
    auto& canvas = ui::canvas(rt, "Canvas");
    auto& mainMenu = ui::panel(rt, "mainMenu", canvas, ui::stretch(), {0.04f, 0.06f, 0.1f, 1.0f});
    ui::text(rt, "Title", mainMenu, ui::at({0.5f, 0.8f}, {0, 0}, {900, 120}), "COLOSSUS", 96.0f);

    auto& login = ui::panel(rt, "DengLuPanel", canvas, ui::centered({520, 300}));
    ui::text(rt, "Title", login, ui::at({0.5f, 0.8f}, {0, 0}, {480, 60}), "登录 / Log in", 36.0f);
    auto& denglu = rt.createObject("DengLu").addComponent<game::DengLu>();
    denglu.sceneindex = 1;
    denglu.DengLuPanel = &login;
    ui::button(rt, "QQdengLu", login, ui::at({0.5f, 0.45f}, {0, 0}, {360, 60}), "QQ登录").call(denglu, "QQdengLu");
    ui::button(rt, "WeiXindengLu", login, ui::at({0.5f, 0.2f}, {0, 0}, {360, 60}), "微信登录")
        .call(denglu, "WeiXindengLu");
    login.setActive(false);

    auto& loading = ui::panel(rt, "loading", canvas, ui::stretch(), {0.0f, 0.0f, 0.0f, 1.0f});
    ui::text(rt, "Label", loading, ui::centered({600, 80}), "加载中... / Loading...", 44.0f);
    loading.addComponent<game::LoadingHandler>();
    loading.setActive(false);
}

} // namespace content
