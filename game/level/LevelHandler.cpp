// Level set-up and the win test.
#include "game/level/LevelHandler.h"

#include <algorithm>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/LevelMasterHandler.h"

namespace game {

// Sets a level up and watches for its win. Start places the hero, copies the level's targets into
// the counters of StaticClass and places the enemies; Update then waits for all three counters to
// reach zero or less. The win calls Victory by its registered name, which hands over to
// LevelMasterHandler.
void LevelHandler::reflect(engine::ClassInfo& info)
{
    info.method<&LevelHandler::ActivateEnemies>("ActivateEnemies")
        .method<&LevelHandler::PlaceOwedEnemies>("PlaceOwedEnemies")
        .method<&LevelHandler::Victory>("Victory")
        .field("player", &LevelHandler::player)
        .field("playerPosition", &LevelHandler::playerPosition)
        .field("targetEnemies", &LevelHandler::targetEnemies)
        .field("targetDestroy", &LevelHandler::targetDestroy)
        .field("targetPadestrians", &LevelHandler::targetPadestrians)
        .field("spawnPoints", &LevelHandler::spawnPoints)
        .field("enemies", &LevelHandler::enemies)
        .field("once", &LevelHandler::once);
}

void LevelHandler::Start()
{
    engine::Transform& marker = playerPosition->transform();
    engine::Transform& hero = player->transform();
    hero.setPosition(marker.position());
    hero.setEulerAngles(marker.eulerAngles());

    // Update takes counters at zero for a win, so the targets are loaded here first.
    StaticClass::of(runtime()).targetEnemies = targetEnemies;
    StaticClass::of(runtime()).targetDestruction = targetDestroy;
    StaticClass::of(runtime()).targetPeople = targetPadestrians;

    ActivateEnemies();
}

void LevelHandler::ActivateEnemies() { place(enemies.size()); }

void LevelHandler::PlaceOwedEnemies()
{
    // With 5 templates and a counter of 3, templates 0 to 2 are placed. The test for owed > 0
    // guards the cast, since -1 as size_t would be huge and place all 5.
    const int32_t owed = StaticClass::of(runtime()).targetEnemies;
    place(owed > 0 ? std::min(enemies.size(), static_cast<size_t>(owed)) : 0);
}

void LevelHandler::place(size_t count)
{
    // Template i goes to marker i, and extra markers stay unused. A gap throws, with the earlier
    // enemies already placed.
    for (size_t i = 0; i < count; ++i) {
        if (i >= spawnPoints.size())
            throw engine::MissingObject("no spawn point for enemy " + std::to_string(i));
        if (!enemies[i])
            throw engine::MissingObject("enemy template " + std::to_string(i) + " is not set");
        runtime().instantiate(*enemies[i], spawnPoints[i]->transform().position());
    }
}

void LevelHandler::Update()
{
    if (once)
        return;
    if (StaticClass::of(runtime()).targetEnemies <= 0 && StaticClass::of(runtime()).targetDestruction <= 0 && StaticClass::of(runtime()).targetPeople <= 0) {
        logInfo("Level Win");
        // Raised before the delayed call, so the second of waiting does not queue Victory again
        // and pay twice.
        once = true;
        invoke("Victory", 1.0f);
    }
}

void LevelHandler::Victory()
{
    runtime().findWithTag(tags::GameController)->getComponent<LevelMasterHandler>()->LevelWinFunction();
}

} // namespace game
