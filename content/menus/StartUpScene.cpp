// The start-up scene: a splash while the login is asked for, one second long.
#include "content/Scenes.h"
#include "content/ui/UiBuilder.h"
#include "game/menus/DengLu.h"

namespace content {

void buildStartUp(engine::Runtime& rt)
{
    auto& canvas = ui::canvas(rt, "Canvas");
    auto& splash = ui::panel(rt, "splash", canvas, ui::stretch(), {0.02f, 0.03f, 0.06f, 1.0f});
    ui::text(rt, "Title", splash, ui::centered({900, 120}), "COLOSSUS", 96.0f);
    rt.createObject("DengLu").addComponent<game::DengLu>().sceneindex = 0;
}

} // namespace content
