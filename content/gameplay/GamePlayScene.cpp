// The gameplay scene: the city, the hero, a group for each level of the data and the in-game panels.
#include <string>

#include "content/Scenes.h"
#include "content/art/DebrisArt.h"
#include "content/art/Effects.h"
#include "content/art/Music.h"
#include "content/city/City.h"
#include "content/gameplay/EnemyTemplates.h"
#include "content/gameplay/FeedbackHud.h"
#include "content/gameplay/LevelTable.h"
#include "content/gameplay/MissionStaging.h"
#include "content/art/Sky.h"
#include "content/gameplay/Population.h"
#include "content/gameplay/Soundscape.h"
#include "content/gameplay/Structures.h"
#include "content/hero/HeliRig.h"
#include "content/hero/HeroModels.h"
#include "content/hero/HeroRig.h"
#include "content/hero/MeleeRig.h"
#include "content/menus/CharacterLooks.h"
#include "content/ui/SettingsPages.h"
#include "content/ui/UiBuilder.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"
#include "engine/ui/VirtualControls.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DeathHandlers.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/MeleeStrikes.h"
#include "game/hero/MoveBehaviour.h"
#include "kits/thirdperson/FollowCamera.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Controls.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/GameMenuHandler.h"
#include "game/level/GameOverChoices.h"
#include "game/level/HealthStaminaHandler.h"
#include "game/level/RoofPosts.h"
#include "game/level/StatsHandler.h"
#include "game/level/LevelHandler.h"
#include "game/level/LevelMasterHandler.h"
#include "game/level/MenuHandlersScript.h"
#include "game/level/OnPanel.h"
#include "game/level/KeyHints.h"
#include "game/level/OnScreenControls.h"
#include "game/level/PointerLock.h"
#include "game/level/PauseKey.h"
#include "game/level/TimeStop.h"
#include "game/level/FocusPause.h"
#include "engine/ui/Focus.h"

namespace content {

using engine::GameObject;

namespace {

// References to the three objects the later builders wire together. It owns none of them, so it is
// only good while those objects exist.
struct Hero {
    GameObject& robot;
    GameObject& car;
    GameObject& camera;
};

// Builds the robot, the helicopter and the main camera, then rigs the robot last because rigRobot
// takes both the hero and the camera. characterIndex counts from 1 while robotBuild is given an
// index from 0, so character 1 asks for build 0.
Hero buildHero(engine::Runtime& rt)
{
    GameObject& hero = rt.createObject("Player");
    hero.setTag(game::tags::Player);
    // The chosen character's build (the first without a choice); its look goes on at the start.
    hero::buildRobot(rt, hero, hero::robotBuild(game::StaticClass::of(rt).characterIndex - 1));
    GameObject& car = rt.createObject("PlayerCar");
    hero::buildHelicopter(rt, car);
    // Play begins in the robot form, so the helicopter starts switched off; its canvas is switched
    // off likewise in buildHud.
    car.setActive(false);
    GameObject& camera = rt.createObject("MainCamera");
    auto& music = camera.addComponent<engine::AudioSource>();
    music.clip = art::gameplayMusic(rt);
    music.loop = true;
    music.playOnAwake = true;
    auto& lens = camera.addComponent<engine::Camera>();
    lens.farClipPlane = 700.0f;
    lens.fieldOfView = 55.0f;
    camera.addComponent<kits::FollowCamera>().target = &hero;
    hero::rigRobot(rt, hero, camera);
    return {hero, car, camera};
}

// Makes one inactive group for each table entry, holding the start marker, roof posts, handler,
// spawn points, street and structures. Groups and objective texts are pushed to the master in the
// same pass, so the same index in both lists means the same level.
void buildLevels(engine::Runtime& rt, GameObject& hero, game::LevelMasterHandler& master)
{
    const auto& table = levelTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const LevelData& data = table[i];
        // Names count from 1: table entry 0 becomes "Level1". buildGamePlay builds the same name
        // to find the chosen level's start marker.
        GameObject& group = rt.createObject("Level" + std::to_string(i + 1));
        GameObject& marker = rt.createObject("playerPosition", &group);
        marker.transform().setPosition(data.start);
        marker.transform().setEulerAngles(data.startEuler);
        // Ahead of the handler: the markers are on their roofs before it places anything at them.
        auto& posts = group.addComponent<game::RoofPosts>();
        auto& handler = group.addComponent<game::LevelHandler>();
        handler.player = &hero;
        handler.playerPosition = &marker;
        handler.targetEnemies = data.targetEnemies;
        handler.targetDestroy = data.targetDestroy;
        handler.targetPadestrians = data.targetPadestrians;
        auto where = [&](int line, const std::string& what) {
            return data.file + ":" + std::to_string(line) + ": " + what;
        };
        // Each enemy adds one template and one spawn point, which keeps enemies[e] and
        // spawnPoints[e] a pair. Skipping one of the two pushes would shift every later enemy to
        // another's place.
        for (size_t e = 0; e < data.enemies.size(); ++e) {
            GameObject& spawn = rt.createObject("spawnPoint" + std::to_string(e + 1), &group);
            const EnemyPlacement& p = data.enemies[e];
            spawn.transform().setPosition(p.position);
            if (p.onRoof)
                posts.posts.push_back({&spawn, p.position, where(p.line, "enemy " + std::to_string(e + 1))});
            // An unknown kind gives a null template, which is still pushed and so keeps the two
            // lists the same length.
            handler.enemies.push_back(enemyTemplate(p.kind));
            handler.spawnPoints.emplace_back(&spawn);
        }
        const int placed = static_cast<int>(data.structures.size());
        // These values must stay the same as those given to levelStreetClearings in buildGamePlay;
        // otherwise the ground kept clear of trees and cars no longer matches what is built here.
        buildLevelStreet(rt, group, data.start, data.startEuler.y, data.targetDestroy, placed);
        for (size_t k = 0; k < data.structures.size(); ++k) {
            const StructurePlacement& p = data.structures[k];
            GameObject& s = buildPlacedStructure(rt, group, p.kind, p.position, 100 + static_cast<int>(k));
            // Every structure gets a roof post entry, whereas an enemy gets one only when its data
            // says it stands on a roof.
            posts.posts.push_back({&s, p.position, where(p.line, "structure " + std::to_string(k + 1))});
        }
        group.setActive(false);
        master.levels.emplace_back(&group);
        master.objectiveStatements.push_back(data.objective);
    }
}

// Small enough that the English names ("Change", "Fire ball") stay inside the round controls.
constexpr float kControlText = 26.0f;

// An on-screen control that holds its action's named button while touched; anchored bottom right unless told.
GameObject& holdControl(engine::Runtime& rt, GameObject& parent, const game::controls::Binding& action, size_t which,
                        glm::vec2 offset, glm::vec4 colour, glm::vec2 anchor = {1, 0})
{
    // The object takes its name from the binding, and buildCombatControls finds the punch and kick
    // controls again by that same name. `which` must be a valid index into the action's controls.
    GameObject& b = rt.createObject(std::string(action.controls.at(which)), &parent);
    auto& r = b.addComponent<engine::UiRect>();
    r.place(anchor, anchor, offset, {104, 104});
    r.color = colour;
    b.addComponent<engine::Image>();
    // The virtual button is named after the action, not the control, so two controls of one action
    // press the same button. The two fire triggers rely on this.
    b.addComponent<engine::VirtualButton>(std::string(action.button));
    ui::text(rt, "Label", b, ui::stretch(), std::string(action.label), kControlText);
    return b;
}

// The four bars the vitals handler reads and fills, labelled.
void buildVitalBars(engine::Runtime& rt, GameObject& hud, game::HealthStaminaHandler& vitals)
{
    // Rows tall enough for a label a phone can read.
    auto row = [](int i) { return ui::at({0, 1}, {160, -32.0f - 36.0f * static_cast<float>(i)}, {280, 30}); };
    // Row i is centred at -32 - 36i below the top edge, so the four bars sit at -32, -68, -104 and
    // -140. The first three start full and Stars starts empty.
    vitals.HealthBar = &ui::bar(rt, "HealthBar", hud, row(0), {0.85f, 0.1f, 0.1f, 1}, 1.0f);
    vitals.StaminaBar = &ui::bar(rt, "StaminaBar", hud, row(1), {0.95f, 0.75f, 0.1f, 1}, 1.0f);
    vitals.ExpBar = &ui::bar(rt, "ExpBar", hud, row(2), {0.15f, 0.55f, 0.95f, 1}, 1.0f);
    vitals.Stars = &ui::bar(rt, "Stars", hud, row(3), {0.7f, 0.3f, 0.95f, 1}, 0.0f);
    // Listed in the same order as the bars above, since the index alone decides which row a label
    // lands on.
    const char* labels[][2] = {{"HealthLabel", "生命 HP"}, {"StaminaLabel", "体力 Stamina"}, {"ExpLabel", "能量 Energy"},
                               {"StarsLabel", "星 Stars"}};
    for (int i = 0; i < 4; ++i)
        ui::text(rt, labels[i][0], hud, row(i), labels[i][1], ui::kLeastText);
}

// What is left of the level's three targets.
void buildTargets(engine::Runtime& rt, GameObject& hud)
{
    // Between the vital bars and the corner buttons on a 4:3 screen; both languages take two lines.
    GameObject& targets = ui::panel(rt, "Targets", hud, ui::at({0.5f, 1}, {0, -38}, {600, 64}), {0, 0, 0, 0.45f});
    // Labels and counters sit edge to edge inside the 600-wide panel. The first label, 130 wide at
    // -225, spans -290 to -160, and its counter, 60 wide at -130, spans -160 to -100. Widening one
    // box means moving its neighbours.
    auto& stats = targets.addComponent<game::StatsHandler>();
    // The counters grow for a moment when they change: their boxes hold them grown.
    ui::text(rt, "RobotsLabel", targets, ui::centered({130, 56}, {-225, 0}), "敌人", ui::kLeastText);
    // The object names of the three counters are part of the paths buildFeedback looks up, so they
    // have to change together.
    stats.robotsLeft = &ui::text(rt, "robotsLeft", targets, ui::centered({60, 56}, {-130, 0}), "0", 30.0f);
    ui::text(rt, "InstallmentsLabel", targets, ui::centered({130, 56}, {-30, 0}), "建筑", ui::kLeastText);
    stats.installmentsLeft = &ui::text(rt, "installmentsLeft", targets, ui::centered({60, 56}, {65, 0}), "0", 30.0f);
    ui::text(rt, "PadestriansLabel", targets, ui::centered({130, 56}, {165, 0}), "行人", ui::kLeastText);
    stats.padestriansLeft = &ui::text(rt, "padestriansLeft", targets, ui::centered({60, 56}, {260, 0}), "0", 30.0f);
}

// On-screen controls as on a phone: a stick for walking and buttons for the moves.
GameObject& buildRobotControls(engine::Runtime& rt, GameObject& canvas, const Hero& hero)
{
    // Fills the whole canvas so that its children can anchor to the screen corners. Later builders
    // find it by the name "RobotCanvas" to add the gun buttons, the key hints and the on-screen
    // control list.
    GameObject& robotCanvas = rt.createObject("RobotCanvas", &canvas);
    robotCanvas.addComponent<engine::UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& stick = rt.createObject("Joystick", &robotCanvas);
    stick.addComponent<engine::UiRect>().place({0, 0}, {0, 0}, {170, 170}, {220, 220});
    stick.addComponent<engine::VirtualJoystick>();
    using game::controls::Act;
    // These go through holdControl, which presses a virtual button for as long as it is touched.
    // The second table below makes ordinary buttons that call an operation on the walker instead.
    const struct {
        Act act;
        glm::vec2 offset;
    } moves[] = {{Act::Punch, {-240, 90}}, {Act::Kick, {-370, 90}}, {Act::Sprint, {-110, 370}},
                 {Act::Transform, {-240, 370}}};
    // The robot's own moves are buttons bound to its operations, named after them.
    const struct {
        Act act;
        glm::vec2 offset;
    } actions[] = {{Act::Jump, {-110, 110}}, {Act::Slam, {-110, 240}}, {Act::Fireball, {-240, 230}}};
    // Dereferenced unchecked, so the robot must already carry its MoveBehaviour when the HUD is
    // built.
    auto& walker = *hero.robot.getComponent<game::MoveBehaviour>();
    for (const auto& a : actions) {
        const auto& c = game::controls::of(a.act);
        // The binding's first control name serves twice, as the name of the button object and as
        // the operation called on MoveBehaviour. Changing it in the bindings also changes which
        // operation is called.
        const std::string operation(c.controls.front());
        ui::button(rt, operation, robotCanvas, ui::at({1, 0}, a.offset, {104, 104}), std::string(c.label),
                   {0.9f, 0.5f, 0.15f, 0.75f})
            .call(walker, operation);
    }
    for (const auto& m : moves)
        holdControl(rt, robotCanvas, game::controls::of(m.act), 0, m.offset, {0.9f, 0.5f, 0.15f, 0.75f});
    return robotCanvas;
}

// The lose panel: revive, continue on what the bars hold, reset, restart, menu.
GameObject& buildLosePanel(engine::Runtime& rt, GameObject& canvas, game::HealthStaminaHandler& vitals,
                           game::MenuHandlersScript& pause, game::GameMenuHandler& menu)
{
    // The choices go to different handlers: Revive and Reset call the vitals, Continue calls the
    // GameOverChoices on this panel, and Restart and Menu go through the game menu. Reset also
    // calls Resume on the pause handler.
    GameObject& lose = ui::panel(rt, "GameOverPanel", canvas, ui::centered({760, 460}));
    lose.addComponent<game::OnPanel>();
    ui::text(rt, "Heading", lose, ui::at({0.5f, 0.85f}, {0, 0}, {700, 70}), "失败 / Level Failed", 48.0f);
    // Keeps the Revive and Continue objects themselves, not just their button components, which is
    // why both chains end in gameObject().
    auto& choices = lose.addComponent<game::GameOverChoices>();
    choices.Revive = &ui::button(rt, "YesAddhealth", lose, ui::centered({300, 64}, {-170, 40}), "复活 Revive")
                          .call(vitals, "YesAddhealth")
                          .gameObject();
    choices.Continue = &ui::button(rt, "Resume", lose, ui::centered({300, 64}, {170, 40}), "继续 Continue")
                            .call(choices, "ContinuePlay")
                            .gameObject();
    // Two ways on that read alike: each says what it does.
    auto& reset = ui::button(rt, "ResetScene", lose, ui::centered({360, 84}, {-185, -50}),
                             "重置: 原地继续\nReset: carry on here")
                      .call(vitals, "ResetScene")
                      .call(pause, "Resume");
    auto& restart = ui::button(rt, "Restart", lose, ui::centered({360, 84}, {185, -50}),
                               "重玩: 本关从头再来\nRestart: start the level again")
                        .callWith(menu, "OnButton", "Restart");
    // Both captions run to two lines, so their text is made smaller to fit the 84-high buttons. It
    // is reached through the button's child named "Label".
    for (engine::Button* b : {&reset, &restart})
        b->gameObject().findChild("Label")->getComponent<engine::Text>()->fontSize = 23.0f; // 12 px on a phone
    ui::button(rt, "MainMenu", lose, ui::centered({300, 64}, {0, -140}), "主菜单 Menu")
        .callWith(menu, "OnButton", "MainMenu");
    lose.setActive(false);
    return lose;
}

// The helicopter form fails the level when it is shot down: its hit points and the panel that says so.
void buildShotDown(engine::Runtime& rt, GameObject& canvas, const Hero& hero, game::GameMenuHandler& menu)
{
    // Built hidden like the lose panel, but its buttons only offer Restart and Menu: there is no
    // revive here. The helicopter's PlayerDead holds the panel, so the hit points and the panel
    // are joined on the car object.
    GameObject& levelFail = ui::panel(rt, "levelFail", canvas, ui::centered({760, 400}));
    levelFail.addComponent<game::OnPanel>();
    ui::text(rt, "Heading", levelFail, ui::at({0.5f, 0.82f}, {0, 0}, {700, 70}), "直升机被击落 / Shot Down", 44.0f);
    ui::button(rt, "Restart", levelFail, ui::centered({300, 64}, {-170, -60}), "重玩 Restart")
        .callWith(menu, "OnButton", "Restart");
    ui::button(rt, "MainMenu", levelFail, ui::centered({300, 64}, {170, -60}), "主菜单 Menu")
        .callWith(menu, "OnButton", "MainMenu");
    levelFail.setActive(false);
    auto& heliHp = hero.car.addComponent<game::DamageManager>();
    heliHp.HP = 200;
    heliHp.HitSound = {content::art::hitSound(rt)};
    hero.car.addComponent<game::PlayerDead>().levelFail = &levelFail;
}

// The four vital bars, the remaining targets, the robot's controls, the lose and shot-down panels.
void buildHud(engine::Runtime& rt, GameObject& canvas, const Hero& hero, game::MenuHandlersScript& pause,
              game::GameMenuHandler& menu)
{
    // Stands at the scene root under a fixed name and tag: buildFeedback finds it by name, and
    // buildGamePlay finds it by tag to set the player's start position.
    GameObject& handlerObject = rt.createObject("HealthHandler");
    handlerObject.setTag(game::tags::HealthHandler);
    auto& vitals = handlerObject.addComponent<game::HealthStaminaHandler>();
    GameObject& hud = rt.createObject("Hud", &canvas);
    hud.addComponent<engine::UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    buildVitalBars(rt, hud, vitals);
    buildTargets(rt, hud);
    GameObject& robotCanvas = buildRobotControls(rt, canvas, hero);
    // Only an empty, hidden layer at this point; buildCombatControls puts the helicopter's fire
    // control on it.
    GameObject& carCanvas = rt.createObject("CarCanvas", &canvas);
    carCanvas.addComponent<engine::UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    carCanvas.setActive(false);
    GameObject& lose = buildLosePanel(rt, canvas, vitals, pause, menu);
    buildShotDown(rt, canvas, hero, menu);

    // The vitals are wired last, once the panels and both canvases exist.
    vitals.GameOverPanel = &lose;
    vitals.Player = &hero.robot;
    vitals.PlayerCar = &hero.car;
    // Copied now, so pause.PausePanel must have been set before buildHud is called; buildPanels
    // does so.
    vitals.PausePanel = pause.PausePanel;
    vitals.MainCamera = &hero.camera;
    vitals.GamePlay = art::gameplayMusic(rt);
    vitals.CarCanvas = &carCanvas;
    vitals.RobotCanvas = &robotCanvas;
}

// The robot's melee kit and guns, the helicopter's gun, and the on-screen controls that drive them.
void buildCombatControls(engine::Runtime& rt, GameObject& canvas, const Hero& hero)
{
    // Runs after buildHud, which makes the two canvases looked up below, and after the helicopter
    // is rigged. The canvases and HeliCamera are dereferenced without a check, so calling this
    // earlier would fail on a null pointer.
    auto melee = hero::rigMelee(rt, hero.robot, rt.findPath("RobotCamera"));
    GameObject& robotCanvas = *canvas.findChild("RobotCanvas");
    // Finds a control by the binding name it was created with, so that no control name is spelled
    // out a second time here.
    auto control = [&](game::controls::Act act) {
        return robotCanvas.findChild(std::string(game::controls::of(act).controls.front()));
    };
    melee.fire->PunchButton = control(game::controls::Act::Punch);
    melee.enemyNear->Kick = control(game::controls::Act::Kick);
    melee.enemyNear->Kick->setActive(false); // shown while an enemy is within reach

    using game::controls::Act;
    const glm::vec4 gunColour{0.25f, 0.45f, 0.9f, 0.8f};
    // Makes a button that calls the operation of the same name on the fire script. It returns the
    // button because the gun changer's is needed again below.
    auto gunButton = [&](Act act, glm::vec2 offset) -> engine::Button& {
        const auto& c = game::controls::of(act);
        const std::string operation(c.controls.front());
        return ui::button(rt, operation, robotCanvas, ui::at({1, 0}, offset, {104, 104}), std::string(c.label), gunColour)
            .call(*melee.fire, operation);
    };
    gunButton(Act::ShootOn, {-370, 230});
    gunButton(Act::ShootOff, {-500, 230});
    auto& changer = gunButton(Act::GunChange, {-500, 90});
    melee.fire->GunChangerButton = &changer;
    // The Image comes from the changer's own object, so the script can reach the picture of the
    // button itself.
    melee.fire->gunchangerImage = changer.getComponent<engine::Image>();
    const glm::vec4 triggerColour{0.9f, 0.2f, 0.15f, 0.8f};
    const auto& fire = game::controls::of(Act::Fire);
    // Fire is bound to two controls. Index 0 goes at the bottom right and index 1 at the bottom
    // left, and both press the same virtual button.
    melee.fire->fireButton1 = &holdControl(rt, robotCanvas, fire, 0, {-370, 370}, triggerColour);
    // A second trigger above the stick, for the left thumb; the gun changer hides and shows both.
    melee.fire->fireButton2 = &holdControl(rt, robotCanvas, fire, 1, {170, 400}, triggerColour, {0, 0});

    GameObject& carCanvas = *canvas.findChild("CarCanvas");
    hero::rigHelicopterGun(rt, hero.car, *rt.findPath("HeliCamera"), &carCanvas);
    holdControl(rt, carCanvas, game::controls::of(Act::HeliFire), 0, {-240, 110}, triggerColour);
}

// A keyboard player's reminder of the keys, in the corner where a phone shows its buttons.
void buildKeyHints(engine::Runtime& rt, GameObject& canvas, game::OnScreenControls& touch)
{
    GameObject& panel = rt.createObject("KeyHints", &canvas);
    // Anchored to the bottom right corner: with its centre 190 in from the edge and a width of
    // 360, it leaves a margin of 10.
    panel.addComponent<engine::UiRect>().place({1, 0}, {1, 0}, {-190, 250}, {360, 480});
    auto& hints = panel.addComponent<game::KeyHints>();
    hints.touch = &touch;
    hints.RobotCanvas = canvas.findChild("RobotCanvas");
    using game::controls::Act;
    // Stacks the rows upwards from the bottom, 38 apart, so the first action listed is the lowest.
    // The twelve robot rows run from 20 to 20 + 11 * 38 = 438, which still fits the panel's height
    // of 480; a thirteenth would be centred at 476 and stick out.
    auto rows = [&](std::initializer_list<Act> acts, std::vector<engine::Ref<GameObject>>& into) {
        float y = 0.0f;
        for (Act act : acts) {
            const auto& b = game::controls::of(act);
            GameObject& row = ui::panel(rt, "Hint" + std::string(b.id), panel, ui::at({0, 0}, {180, 20 + y}, {360, 34}),
                                        {0, 0, 0, 0.45f});
            row.getComponent<engine::UiRect>()->order = 1;
            // The key's text is left empty here, while the label beside it is filled in at once.
            auto& key = ui::text(rt, "Key", row, ui::at({0, 0.5f}, {62, 0}, {116, 30}), "", 23.0f);
            key.gameObject().getComponent<engine::UiRect>()->color = {1.0f, 0.85f, 0.3f, 1.0f};
            // Walk and Fly share one wording and Pause has its own; the remaining actions use the
            // label from their binding.
            const std::string label = act == Act::Walk || act == Act::Fly ? "移动 Move"
                                      : act == Act::Pause                 ? "暂停"
                                                                          : std::string(b.label);
            auto& name = ui::text(rt, "Label", row, ui::at({0, 0.5f}, {245, 0}, {220, 30}), label, 23.0f);
            name.align = engine::Text::Align::Left;
            // Each list keeps its own rows. Pause and Transform occur in both, giving pairs of
            // rows with the same name, so a row should be reached through its list and not by
            // name.
            into.emplace_back(&row);
            y += 38.0f;
        }
    };
    rows({Act::Pause, Act::Transform, Act::Fire, Act::GunChange, Act::ShootOn, Act::Sprint, Act::Fireball, Act::Slam,
          Act::Kick, Act::Jump, Act::Punch, Act::Walk},
         hints.robotRows);
    // This call starts again from the bottom, so the helicopter rows lie over the same places as
    // the robot's.
    rows({Act::Pause, Act::Transform, Act::HeliFire, Act::Sink, Act::Climb, Act::Fly}, hints.helicopterRows);
}

// Builds the canvas and everything on it in an order that matters. The menu and pause handlers
// come first, since buildHud wires buttons to them. The HUD and rigs follow, and the loops that
// find panels by name come last, when there is something to find.
void buildPanels(engine::Runtime& rt, game::LevelMasterHandler& master, const Hero& hero)
{
    GameObject& canvas = ui::canvas(rt, "Canvas");
    stageMissions(rt, canvas, game::StaticClass::of(rt).levelIndex); // under the panels that cover it

    // The city's sound has its own object so that the menu handler can be given it apart from the
    // music, which plays on the camera.
    GameObject& env = rt.createObject("env");
    auto& ambient = env.addComponent<engine::AudioSource>();
    ambient.clip = art::cityAmbience(rt);
    ambient.loop = true;
    ambient.playOnAwake = true;

    // Objective screen.
    GameObject& objective = ui::panel(rt, "objectiveScreen", canvas, ui::centered({760, 420}));
    ui::text(rt, "Heading", objective, ui::at({0.5f, 0.86f}, {0, 0}, {700, 60}), "任务 / Objective", 40.0f);
    // Starts blank; the master receives this text field along with the objective statements
    // collected in buildLevels.
    auto& statement = ui::text(rt, "objectiveStatement", objective, ui::centered({700, 200}, {0, 20}), "", 28.0f);
    objective.setActive(false);

    GameObject& menus = rt.createObject("GameMenu");
    auto& menu = menus.addComponent<game::GameMenuHandler>();
    menu.objectiveScreen = &objective;
    menu.env = &env;
    menu.gameMusic = &hero.camera;
    ui::button(rt, "ObjectiveOK", objective, ui::at({0.5f, 0.14f}, {0, 0}, {240, 64}), "OK")
        .callWith(menu, "OnButton", "ObjectiveOK");

    // Win panel.
    GameObject& win = ui::panel(rt, "levelWin", canvas, ui::centered({760, 460}));
    win.addComponent<game::OnPanel>();
    ui::text(rt, "Heading", win, ui::at({0.5f, 0.85f}, {0, 0}, {700, 70}), "胜利! / Level Complete", 48.0f);
    ui::text(rt, "Reward", win, ui::at({0.5f, 0.66f}, {0, 0}, {700, 50}), "+100 金币 / coins", 32.0f);
    // The first string of each pair is both the button's object name and the argument passed to
    // OnButton, so it is not free to be reworded. Only the second is shown.
    const char* winButtons[][2] = {{"Next", "下一关 Next"}, {"Restart", "重玩 Restart"},
                                   {"MainMenu", "主菜单 Menu"}, {"Nextquro", "角色 Characters"}};
    for (int i = 0; i < 4; ++i) {
        // Lays the four out two by two: Next and Restart at height -40, Menu and Characters at
        // -130, with the even indices on the left.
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
    GameObject& pausePanel = ui::panel(rt, "PausePanel", canvas, ui::centered({520, 480}));
    // Has to be set before buildHud below, which copies this pointer into the vitals.
    pause.PausePanel = &pausePanel;
    ui::text(rt, "Heading", pausePanel, ui::at({0.5f, 0.85f}, {0, 0}, {480, 60}), "暂停 / Paused", 40.0f);
    ui::button(rt, "Resume", pausePanel, ui::centered({320, 64}, {0, 40}), "继续 Resume").call(pause, "Resume");
    ui::button(rt, "Restart", pausePanel, ui::centered({320, 64}, {0, -40}), "重来 Restart").call(pause, "Restart");
    ui::button(rt, "Home", pausePanel, ui::centered({320, 64}, {0, -120}), "主页 Home").call(pause, "Home");
    pausePanel.setActive(false);

    GameObject& settings = ui::panel(rt, "SettingsPanel", canvas, ui::centered({ui::kBoxWidth, ui::kBoxHeight}));
    ui::text(rt, "Heading", settings, ui::at({0.5f, 0.86f}, {0, 0}, {480, 60}), "设置 / Settings", 40.0f);
    // The sound and music rows are built on the settings panel itself, then handed to
    // onOptionsPage together with the pages made here. A new row for that page has to be added to
    // the same list.
    auto pages = ui::settingsPages(rt, settings);
    auto& volumeLabel =
        ui::text(rt, "VolumeLabel", settings, ui::centered({220, 50}, {ui::kLabelX - 10, ui::kSoundRow}), "音效 Sound", ui::kLeastText);
    auto& volume = ui::slider(rt, "volume", settings, ui::centered({300, 30}, {ui::kSliderX, ui::kSoundRow}), 1.0f);
    auto& musicLabel =
        ui::text(rt, "MusicLabel", settings, ui::centered({220, 50}, {ui::kLabelX - 10, ui::kMusicRow}), "音乐 Music", ui::kLeastText);
    auto& music = ui::slider(rt, "music", settings, ui::centered({300, 30}, {ui::kSliderX, ui::kMusicRow}), 1.0f);
    ui::onOptionsPage(pages, {&volumeLabel.gameObject(), &volume.gameObject(), &musicLabel.gameObject(),
                              &music.gameObject()});
    pause.SettingsPanel = &settings;
    // The close button is named "Resume", and the keysAndPad table below refers to it by that
    // name.
    ui::button(rt, "Resume", settings, ui::centered({260, 56}, {0, ui::kCloseRow}), "关闭 Close")
        .call(pause, "CloseSettings");
    settings.setActive(false);
    // From pause too, over the pause panel, which closing them shows again.
    ui::button(rt, "PauseSettings", pausePanel, ui::centered({320, 56}, {0, -195}), "设置 Settings")
        .call(pause, "SettingsButton")
        .show(settings, true);
    // Gets the settings panel as well as the pause handler, since settings can be open over the
    // pause panel.
    auto& pauseKey = pauser.addComponent<game::PauseKey>();
    pauseKey.menu = &pause;
    pauseKey.SettingsPanel = &settings;
    pauser.addComponent<game::FocusPause>().menu = &pause;
    // The sliders go to the game menu handler, not to the pause handler that owns the settings
    // panel.
    menu.volume = &volume;
    menu.music = &music;

    // The two corner buttons leave a gap of 10: Pause spans -105 to -15 from the right edge, and
    // Settings -265 to -115.
    ui::button(rt, "Pause", canvas, ui::at({1.0f, 1.0f}, {-60, -50}, {90, 70}), "II").call(pause, "Pause");
    ui::button(rt, "SettingsButton", canvas, ui::at({1.0f, 1.0f}, {-190, -50}, {150, 70}), "设置")
        .call(pause, "SettingsButton")
        .show(settings, true);

    // The order of these three matters: buildCombatControls needs the canvases made by buildHud,
    // and it also looks up HeliCamera, which has to exist by then.
    buildHud(rt, canvas, hero, pause, menu);
    hero::rigHelicopter(rt, hero.robot, hero.car, hero.camera);
    buildCombatControls(rt, canvas, hero);

    // Names not found on the canvas are skipped without a word, so a renamed panel would quietly
    // stop being modal. The same holds for the time stop list below.
    for (const char* name : {"MissionText", "MissionPanel", "objectiveScreen", "levelWin", "PausePanel", "SettingsPanel",
                             "GameOverPanel", "levelFail"})
        if (GameObject* p = canvas.findChild(name))
            ui::modal(*p);
    // Opened over any of the others, and on top of them until closed.
    settings.getComponent<engine::UiRect>()->order = ui::kModalOrder + 1;
    // What stops the game while shown; the typed message only once it waits for its OK.
    for (const char* path : {"objectiveScreen", "MissionText/OkButton", "levelWin", "PausePanel", "SettingsPanel",
                             "GameOverPanel", "levelFail"})
        if (GameObject* p = canvas.findChild(path))
            p->addComponent<game::TimeStop>();
    // Each entry names a panel and then buttons on it. "Resume" means a different button on each
    // panel: it continues the game on PausePanel and closes the page on SettingsPanel.
    ui::keysAndPad(canvas, {{"objectiveScreen", "", ""}, {"MissionText", "", ""}, {"MissionPanel", "", ""},
                            {"levelWin", "Next", ""}, {"PausePanel", "Resume", "Resume"},
                            {"SettingsPanel", "Resume", "Resume"}, {"GameOverPanel", "", ""},
                            {"levelFail", "Restart", ""}});
    // Collects the robot's controls, the helicopter's controls and the transform button in one
    // list. The pointer lock and the key hints are both given this component, so it has to be made
    // before them.
    auto& touch = rt.createObject("OnScreenControls").addComponent<game::OnScreenControls>();
    for (const char* name : {"RobotCanvas", "CarCanvas", "TransformButton"})
        if (GameObject* c = canvas.findChild(name))
            touch.controls.emplace_back(c);
    touch.gameObject().addComponent<game::PointerLock>().controls = &touch;
    buildKeyHints(rt, canvas, touch);
}

} // namespace

// Assembles the scene in order of need: navigation settings and street clearings before the city,
// the hero before the levels that refer to it, and the panels before the feedback that looks them
// up.
void buildGamePlay(engine::Runtime& rt)
{
    // Streets are 20 m wide and every obstacle is a box: half-metre cells lose nothing and build
    // the city's mesh about three times faster than the default.
    auto& navigation = rt.service<engine::NavMeshService>();
    // Starts from the service's present settings, so whatever is not changed below keeps its
    // value.
    engine::NavMeshSettings settings = navigation.settings();
    settings.cellSize = 0.5f;
    // The first frame builds only the tiles round where people stand; the rest follow over a few frames.
    settings.tilesPerFrame = 8;
    // A level has a dozen agents at most at once (its groups' leaders and those called in); the crowd's
    // paths are held for every place it has, a megabyte and more at the default 1,024.
    settings.maxAgents = 128;
    navigation.setSettings(settings);

    GameObject& controller = rt.createObject("GameController");
    controller.setTag(game::tags::GameController);
    auto& master = controller.addComponent<game::LevelMasterHandler>();

    // The city's trees, parked cars and traffic lights keep off what the levels stand in their streets.
    std::vector<city::Clearing> clearings;
    // Gathers the clearings of every level, not just the chosen one, because all levels share one
    // city and its streets are dressed once.
    for (const LevelData& data : levelTable())
        for (const city::Clearing& c : levelStreetClearings(data.start, data.startEuler.y, data.targetDestroy,
                                                            static_cast<int>(data.structures.size())))
            clearings.push_back(c);
    city::buildCity(rt, clearings);
    art::daySky(rt.service<engine::RenderService>().environment);
    GameObject& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles({50, 35, 0});
    sun.addComponent<engine::Light>().intensity = 1.1f;
    Hero hero = buildHero(rt);
    menus::addCharacterSelector(rt, hero.robot, hero.car);
    buildLevels(rt, hero.robot, master);
    populateLevels(rt, hero.robot);
    buildPanels(rt, master, hero);
    // Must follow buildPanels: it throws if the canvas, the HealthHandler object or a target
    // counter is missing.
    buildFeedback(rt);
    buildSoundscape(rt);
    art::buildDebris(rt);
    // The scene reset puts the hero back at the level's own start marker.
    const int chosen = game::StaticClass::of(rt).levelIndex;
    // A level index outside the table falls back to 1. With ten levels, 0 and 11 both give level
    // 1, while 10 is kept.
    const int level = chosen >= 1 && chosen <= static_cast<int>(levelTable().size()) ? chosen : 1;
    // Needs both earlier steps: buildPanels made the tagged handler, and buildLevels made the
    // marker under the group with this name.
    rt.findWithTag(game::tags::HealthHandler)->getComponent<game::HealthStaminaHandler>()->PlayerPosition =
        rt.findPath("Level" + std::to_string(level) + "/playerPosition");
}

} // namespace content
