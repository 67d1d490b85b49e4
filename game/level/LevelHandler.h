// One level's handler: places the hero and the enemies, loads the counters, declares the win.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace game {

class LevelHandler : public engine::Behaviour<LevelHandler> {
public:
    static constexpr std::string_view className = "LevelHandler";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> playerPosition;
    int32_t targetEnemies = 0;
    int32_t targetDestroy = 0;
    int32_t targetPadestrians = 0;
    std::vector<engine::PrefabRef> enemies;
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;
    bool once = false;

    void Start() override;
    void Update() override;
    // Places a copy of each enemy template at its spawn marker, unrotated.
    void ActivateEnemies();
    // After the scene reset has cleared the streets: places again, from the first, as many of the level's
    // enemies as its counter still asks for, so the level can still be won and never counted below zero.
    void PlaceOwedEnemies();
    // Called by name one second after the win is declared.
    void Victory();

private:
    void place(size_t count);
};

} // namespace game
