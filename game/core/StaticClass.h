// The game's state beside its scenes: the player's choices and the current level's remaining targets.
// One per runtime, for the runtime's whole life; survives scene loads, is never stored.
#pragma once

#include <cstdint>

#include "engine/runtime/Runtime.h"

namespace game {

class StaticClass {
public:
    int32_t levelIndex = 0;
    int32_t characterIndex = 0;
    int32_t targetEnemies = 0;
    int32_t targetDestruction = 0;
    int32_t targetPeople = 0;
    float volume = 0.0f;
    float music = 0.0f;

    // This runtime's: two games in one process keep apart.
    static StaticClass& of(engine::Runtime& runtime) { return runtime.state<StaticClass>(); }

    // One target of a counter gone. A level asks for fewer targets than it holds, so the extra ones a blast
    // takes with it leave the counter at zero: below it the remaining-targets display would stall.
    static void countDown(int32_t& counter) noexcept
    {
        if (counter > 0)
            --counter;
    }
};

} // namespace game
