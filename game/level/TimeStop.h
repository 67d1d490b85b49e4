// Marks what stops the game while it is shown (the objective, a typed message waiting to be read, pause,
// settings, the result panels): time runs again only through its own controls, never from under it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class TimeStop : public engine::Behaviour<TimeStop> {
public:
    static constexpr std::string_view className = "TimeStop";
    static void reflect(engine::ClassInfo&) {}

    // Whether a marked object other than `except` is shown now.
    static bool held(engine::Runtime& rt, const engine::GameObject* except = nullptr);
};

} // namespace game
