// Process-wide game state: the player's choices and the current level's remaining targets.
// Lives for the whole process, survives scene loads, is never stored.
#pragma once

#include <cstdint>

namespace game {

class StaticClass {
public:
    static inline int32_t levelIndex = 0;
    static inline int32_t characterIndex = 0;
    static inline int32_t targetEnemies = 0;
    static inline int32_t targetDestruction = 0;
    static inline int32_t targetPeople = 0;
    static inline float volume = 0.0f;
    static inline float music = 0.0f;

    // One target of a counter gone. A level asks for fewer targets than it holds, so the extra ones a blast
    // takes with it leave the counter at zero: below it the remaining-targets display would stall.
    static void countDown(int32_t& counter) noexcept
    {
        if (counter > 0)
            --counter;
    }

    // Back to the start-of-process values (tests and automation start runs afresh).
    static void reset() noexcept
    {
        levelIndex = characterIndex = targetEnemies = targetDestruction = targetPeople = 0;
        volume = music = 0.0f;
    }
};

} // namespace game
