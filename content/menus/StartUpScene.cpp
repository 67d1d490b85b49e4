// The start-up scene: the splash shown for the one second in which the login is asked for.
#include "content/Scenes.h"
#include "content/ui/UiBuilder.h"
#include "engine/render/Camera.h"
#include "game/menus/DengLu.h"
#include "game/menus/DisclaimerHandler.h"
#include "game/menus/SettingsHandler.h"

namespace content {

void buildStartUp(engine::Runtime& rt)
{
    game::SettingsHandler::applyStored(rt); // the player's volumes and language from the very first screen
    auto& camera = rt.createObject("MainCamera").addComponent<engine::Camera>();
    camera.backgroundColor = {0.02f, 0.03f, 0.06f, 1.0f};
    auto& canvas = ui::canvas(rt, "Canvas");
    auto& splash = ui::panel(rt, "splash", canvas, ui::stretch(), {0.02f, 0.03f, 0.06f, 1.0f});
    splash.addComponent<game::splashScript>();
    ui::text(rt, "Title", splash, ui::centered({900, 120}, {0, 40}), "COLOSSUS", 96.0f);
    ui::text(rt, "Tagline", splash, ui::centered({900, 50}, {0, -50}), "巨型机器人 · 城市之战", 30.0f);
    ui::text(rt, "Loading", splash, ui::at({0.5f, 0}, {0, 60}, {600, 40}), "正在登录... / Signing in...", 22.0f);
    rt.createObject("DengLu").addComponent<game::DengLu>().sceneindex = 0;
}

} // namespace content
