// The game's scenes in build order: 0 start-up, "MainMenu", "GamePlay".
#pragma once

namespace engine {
class Runtime;
}

namespace content {

void registerScenes(engine::Runtime& runtime);

void buildStartUp(engine::Runtime& runtime);
void buildMainMenu(engine::Runtime& runtime);
void buildGamePlay(engine::Runtime& runtime);

} // namespace content
