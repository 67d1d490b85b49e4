// The game's scenes in build order: 0 start-up, "MainMenu", "GamePlay".
#pragma once

#include <span>
#include <string_view>

namespace engine {
class Runtime;
}

namespace content {

// Also tells the runtime which objects the host's callbacks are meant for.
void registerScenes(engine::Runtime& runtime);

// A callback the host may send: the object it names, the method, whether it carries a text, and the scenes
// that hold the object ("StartUp MainMenu").
struct HostCallbackTarget {
    std::string_view object;
    std::string_view method;
    bool text;
    std::string_view scenes;
};
std::span<const HostCallbackTarget> hostCallbackTargets();

void buildStartUp(engine::Runtime& runtime);
void buildMainMenu(engine::Runtime& runtime);
void buildGamePlay(engine::Runtime& runtime);

} // namespace content
