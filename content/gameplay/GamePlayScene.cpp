// The gameplay scene: the city, the hero, the ten level groups and the in-game panels.
#include <string>

#include "content/Scenes.h"
#include "content/gameplay/EnemyTemplates.h"
#include "content/gameplay/LevelTable.h"
#include "content/ui/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Tags.h"
#include "game/level/GameMenuHandler.h"
#include "game/level/LevelHandler.h"
#include "game/level/LevelMasterHandler.h"
#include "game/level/MenuHandlersScript.h"
#include "game/level/OnPanel.h"

namespace content {

using engine::GameObject;

namespace {

GameObject& buildHero(engine::Runtime& rt)
{
    GameObject& hero = rt.createObject("Player");
    hero.setTag(game::tags::Player);
    return hero;
}

void buildLevels(engine::Runtime& rt, GameObject& hero, game::LevelMasterHandler& master)
{
    const auto& table = levelTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const LevelData& data = table[i];
        GameObject& group = rt.createObject("Level" + std::to_string(i + 1));
        GameObject& marker = rt.createObject("playerPosition", &group);
        marker.transform().setPosition(data.start);
        marker.transform().setEulerAngles(data.startEuler);
        auto& handler = group.addComponent<game::LevelHandler>();
        handler.player = &hero;
        handler.playerPosition = &marker;
        handler.targetEnemies = data.targetEnemies;
        handler.targetDestroy = data.targetDestroy;
        handler.targetPadestrians = data.targetPadestrians;
        for (size_t e = 0; e < data.enemies.size(); ++e) {
            GameObject& spawn = rt.createObject("spawnPoint" + std::to_string(e + 1), &group);
            spawn.transform().setPosition(data.enemies[e].position);
            handler.enemies.push_back(enemyTemplate(data.enemies[e].kind));
            handler.spawnPoints.emplace_back(&spawn);
        }
        group.setActive(false);
        master.levels.emplace_back(&group);
        master.objectiveStatements.push_back(data.objective);
    }
}

void buildPanels(engine::Runtime& rt, game::LevelMasterHandler& master)
{
    GameObject& canvas = ui::canvas(rt, "Canvas");

    GameObject& env = rt.createObject("env");
    auto& ambient = env.addComponent<engine::AudioSource>();
    ambient.loop = true;
    ambient.playOnAwake = true;

    // Objective screen.
    GameObject& objective = ui::panel(rt, "objectiveScreen", canvas, ui::centered({760, 420}));
    ui::text(rt, "Heading", objective, ui::at({0.5f, 0.86f}, {0, 0}, {700, 60}), "任务 / Objective", 40.0f);
    auto& statement = ui::text(rt, "objectiveStatement", objective, ui::centered({700, 200}, {0, 20}), "", 28.0f);
    objective.setActive(false);

    GameObject& menus = rt.createObject("GameMenu");
    auto& menu = menus.addComponent<game::GameMenuHandler>();
    menu.objectiveScreen = &objective;
    menu.env = &env;
    ui::button(rt, "ObjectiveOK", objective, ui::at({0.5f, 0.14f}, {0, 0}, {240, 64}), "OK")
        .callWith(menu, "OnButton", "ObjectiveOK");

    // Win panel.
    GameObject& win = ui::panel(rt, "levelWin", canvas, ui::centered({760, 460}));
    win.addComponent<game::OnPanel>();
    ui::text(rt, "Heading", win, ui::at({0.5f, 0.85f}, {0, 0}, {700, 70}), "胜利! / Level Complete", 48.0f);
    ui::text(rt, "Reward", win, ui::at({0.5f, 0.66f}, {0, 0}, {700, 50}), "+100 金币 / coins", 32.0f);
    const char* winButtons[][2] = {{"Next", "下一关 Next"}, {"Restart", "重玩 Restart"},
                                   {"MainMenu", "主菜单 Menu"}, {"Nextquro", "角色 Characters"}};
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2 == 0) ? -170.0f : 170.0f;
        float y = (i < 2) ? -40.0f : -130.0f;
        ui::button(rt, winButtons[i][0], win, ui::centered({300, 64}, {x, y}), winButtons[i][1])
            .callWith(menu, "OnButton", winButtons[i][0]);
    }
    win.setActive(false);
    master.levelWin = &win;
    master.objectiveScreen = &objective;
    master.objectiveStatement = &statement;

    // Pause button, pause panel and sound settings.
    GameObject& pauser = rt.createObject("MenuHandlers");
    auto& pause = pauser.addComponent<game::MenuHandlersScript>();
    GameObject& pausePanel = ui::panel(rt, "PausePanel", canvas, ui::centered({520, 420}));
    pause.PausePanel = &pausePanel;
    ui::text(rt, "Heading", pausePanel, ui::at({0.5f, 0.85f}, {0, 0}, {480, 60}), "暂停 / Paused", 40.0f);
    ui::button(rt, "Resume", pausePanel, ui::centered({320, 64}, {0, 40}), "继续 Resume").call(pause, "Resume");
    ui::button(rt, "Restart", pausePanel, ui::centered({320, 64}, {0, -40}), "重来 Restart").call(pause, "Restart");
    ui::button(rt, "Home", pausePanel, ui::centered({320, 64}, {0, -120}), "主页 Home").call(pause, "Home");
    pausePanel.setActive(false);

    GameObject& settings = ui::panel(rt, "SettingsPanel", canvas, ui::centered({560, 360}));
    ui::text(rt, "Heading", settings, ui::at({0.5f, 0.86f}, {0, 0}, {480, 60}), "设置 / Settings", 40.0f);
    ui::text(rt, "VolumeLabel", settings, ui::centered({160, 40}, {-180, 50}), "音效 Sound", 24.0f);
    auto& volume = ui::slider(rt, "volume", settings, ui::centered({300, 30}, {70, 50}), 1.0f);
    ui::text(rt, "MusicLabel", settings, ui::centered({160, 40}, {-180, -20}), "音乐 Music", 24.0f);
    auto& music = ui::slider(rt, "music", settings, ui::centered({300, 30}, {70, -20}), 1.0f);
    ui::button(rt, "Resume", settings, ui::centered({260, 60}, {0, -120}), "关闭 Close")
        .call(pause, "Resume")
        .show(settings, false);
    settings.setActive(false);
    menu.volume = &volume;
    menu.music = &music;

    ui::button(rt, "Pause", canvas, ui::at({1.0f, 1.0f}, {-60, -50}, {90, 70}), "II").call(pause, "Pause");
    ui::button(rt, "SettingsButton", canvas, ui::at({1.0f, 1.0f}, {-160, -50}, {90, 70}), "设置")
        .call(pause, "SettingsButton")
        .show(settings, true);
}

} // namespace

void buildGamePlay(engine::Runtime& rt)
{
    GameObject& controller = rt.createObject("GameController");
    controller.setTag(game::tags::GameController);
    auto& master = controller.addComponent<game::LevelMasterHandler>();

    rt.createObject("City");
    GameObject& hero = buildHero(rt);
    buildLevels(rt, hero, master);
    buildPanels(rt, master);
}

} // namespace content
