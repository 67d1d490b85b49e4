// Scene registration.
#include "content/Scenes.h"

#include "engine/runtime/Runtime.h"

namespace content {

void registerScenes(engine::Runtime& runtime)
{
    auto& scenes = runtime.scenes();
    // Scenes are also loaded by number, so the order of these calls matters: StartUp must stay 0.
    scenes.add("StartUp", buildStartUp);
    scenes.add("MainMenu", buildMainMenu);
    scenes.add("GamePlay", buildGamePlay);
}

} // namespace content
