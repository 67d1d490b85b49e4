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

    // Back to the start-of-process values (tests and automation start runs afresh).
    static void reset() noexcept
    {
        levelIndex = characterIndex = targetEnemies = targetDestruction = targetPeople = 0;
        volume = music = 0.0f;
    }
};

} // namespace game
