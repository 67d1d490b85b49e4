// Mission staging.
#include "content/gameplay/MissionStaging.h"

#include <string>

#include "content/Assets.h"
#include "content/art/Art.h"
#include "content/gameplay/LevelTable.h"
#include "content/gameplay/Population.h"
#include "content/ui/UiBuilder.h"
#include "engine/audio/ClipSynth.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Missions.h"
#include "game/level/StatsHandler.h"

namespace content {

using engine::GameObject;

namespace {

engine::AudioClipRef typingSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("MissionStaging.typingSound", [&] {
        return engine::ClipSynth::tone("Typing", 1400.0f, 0.03f, 0.25f, engine::ClipSynth::Wave::Square, 0.001f, 0.02f);
    });
}

// The place and size are relative to the parent, so the mark moves with it. It is only something
// to see; the volume that reacts belongs to the parent.
GameObject& mark(engine::Runtime& rt, const char* name, GameObject& parent, glm::vec3 at, glm::vec3 scale,
                 const engine::MaterialRef& material)
{
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.addComponent<engine::MeshRenderer>(art::box(rt), material).castShadows = false;
    return o;
}

void buildVolumes(engine::Runtime& rt, GameObject& group, const MissionData& mission, GameObject& accomplished)
{
    engine::Runtime::BuildScope scope(rt);
    // The trigger box below is 10 m high with its centre at 6 m, so it reaches from 1 m to 11 m
    // above the checkpoint.
    for (size_t i = 0; i < mission.checkpoints.size(); ++i) {
        GameObject& cp = rt.createObject("Checkpoint" + std::to_string(i + 1), &group);
        cp.transform().setPosition(mission.checkpoints[i]);
        // On the crowd's layer, so passers-by do not announce themselves; the hero does.
        cp.setLayer(kPopulationLayer);
        // Clear of the ground, which would announce itself at once.
        cp.addComponent<engine::BoxCollider>(glm::vec3(16.0f, 10.0f, 16.0f), glm::vec3(0, 6.0f, 0)).setIsTrigger(true);
        cp.addComponent<game::Checkpoint>();
        // 0.1 m thick and raised by half of that, so it lies on the street. It covers the same 16
        // by 16 m as the trigger.
        mark(rt, "Mark", cp, {0, 0.05f, 0}, {16.0f, 0.1f, 16.0f},
             art::color(rt, "CheckpointMark", {0.95f, 0.8f, 0.1f, 0.6f}));
    }
    GameObject& goal = rt.createObject("MissionGoal", &group);
    goal.transform().setPosition(mission.goal);
    // 12 m high around 7 m, so it spans 1 m to 13 m and stays off the ground like the checkpoints.
    goal.addComponent<engine::BoxCollider>(glm::vec3(14.0f, 12.0f, 14.0f), glm::vec3(0, 7.0f, 0)).setIsTrigger(true);
    // The goals of all levels point at the same panel, so it must exist before this runs and
    // outlive them.
    goal.addComponent<game::MissionAccomplisedScript>().MissionAccomplishedText = &accomplished;
    mark(rt, "Beacon", goal, {0, 15.0f, 0}, {1.5f, 30.0f, 1.5f}, art::color(rt, "Beacon", {0.2f, 0.95f, 0.4f, 1}));
}

} // namespace

void stageMissions(engine::Runtime& rt, GameObject& canvas, int level)
{
    const auto& table = levelTable();
    // Levels count from 1 and the table from 0: level 3 reads entry 2. A number outside the table
    // falls back to the first level.
    const size_t index = level >= 1 && level <= static_cast<int>(table.size()) ? static_cast<size_t>(level - 1) : 0;

    // Shown when the mission text is confirmed; gone again five seconds of play later.
    engine::Text& hint = ui::text(rt, "HealthHint", canvas, ui::at({0.5f, 1.0f}, {70, -110}, {700, 44}),
                                  "拾取红十字箱子恢复生命 / Red-cross crates restore health", 26.0f);
    hint.gameObject().addComponent<game::hideHealthText>();
    // Starts hidden; the typer gets a pointer to it below.
    hint.gameObject().setActive(false);

    // Under the remaining targets, clear of the on-screen controls that would cover its OK.
    GameObject& banner = ui::panel(rt, "MissionText", canvas, ui::at({0.5f, 1.0f}, {70, -124}, {700, 84}));
    banner.addComponent<engine::AudioSource>().clip = typingSound(rt);
    auto& typer = banner.addComponent<game::PlayingText>();
    typer.message = {table[index].message};
    typer.myText = &ui::text(rt, "Text", banner, ui::centered({570, 76}, {-55, 0}), "", 18.0f);
    // The method is named by a string, so renaming okClick means changing it here too. The button
    // stays hidden until the typer, which holds a pointer to it, shows it.
    auto& ok = ui::button(rt, "OkButton", banner, ui::centered({100, 56}, {290, 0}), "OK").call(typer, "okClick");
    ok.gameObject().setActive(false);
    typer.OkButton = &ok.gameObject();
    typer.LoadingBar = &hint.gameObject();

    // Built before the loop at the end, which hands its address to each goal.
    GameObject& accomplished = ui::panel(rt, "MissionPanel", canvas, ui::at({0.5f, 1.0f}, {0, -260}, {440, 200}));
    ui::text(rt, "Heading", accomplished, ui::at({0.5f, 0.72f}, {0, 0}, {420, 60}), "任务完成! / Mission accomplished",
             26.0f);
    auto& missions = accomplished.addComponent<game::MissionHandler>();
    missions.MissionPanel = &accomplished;
    ui::button(rt, "MissionOK", accomplished, ui::centered({180, 60}, {0, -50}), "OK").call(missions, "Ok");
    // Hidden last, once its heading, handler and button are in place.
    accomplished.setActive(false);

    // Builds volumes for each level in the table, not just the chosen one. A level whose group is
    // not in the scene is skipped.
    for (size_t i = 0; i < table.size(); ++i)
        if (GameObject* group = rt.findPath("Level" + std::to_string(i + 1)))
            buildVolumes(rt, *group, table[i].mission, accomplished);
}

} // namespace content
