// Level activation and the win's reward.
#include "game/level/LevelMasterHandler.h"

#include <algorithm>
#include <cstdint>

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"

namespace game {

// Opens the chosen level and rewards its win. Start runs LoadNextLevel, which reads levelIndex
// from StaticClass, switches on that level's group and stops time under the objective.
// LevelHandler::Victory later calls LevelWinFunction, which uses the same index to decide what to
// unlock and keeps cash and progress in the settings.
void LevelMasterHandler::reflect(engine::ClassInfo& info)
{
    info.method<&LevelMasterHandler::LoadNextLevel>("LoadNextLevel")
        .method<&LevelMasterHandler::LevelWinFunction>("LevelWinFunction")
        .field("objectiveStatements", &LevelMasterHandler::objectiveStatements)
        .field("levelWin", &LevelMasterHandler::levelWin)
        .field("objectiveScreen", &LevelMasterHandler::objectiveScreen)
        .field("objectiveStatement", &LevelMasterHandler::objectiveStatement)
        .field("levels", &LevelMasterHandler::levels);
}

void LevelMasterHandler::Start() { LoadNextLevel(); }

void LevelMasterHandler::LoadNextLevel()
{
    // Opened directly, or with a bad choice, the scene still plays: level 1, and the log says so.
    if (levels.empty())
        throw engine::MissingObject("levels has no entries");
    if (StaticClass::of(runtime()).levelIndex < 1 || StaticClass::of(runtime()).levelIndex > levelCount()) {
        logInfo("levelIndex " + std::to_string(StaticClass::of(runtime()).levelIndex) + " is not a level (1 to " +
                std::to_string(levelCount()) + "); playing level 1");
        // Written back, not just used here, so the win unlocks from the level really played.
        StaticClass::of(runtime()).levelIndex = 1;
    }
    // Levels count from 1 and the vectors from 0: level 3 is levels[2] and objectiveStatements[2].
    const size_t chosen = static_cast<size_t>(StaticClass::of(runtime()).levelIndex - 1);

    objectiveScreen->setActive(true);
    for (auto& level : levels)
        level->setActive(false);
    levels[chosen]->setActive(true);
    runtime().time().setTimeScale(0.0f);
    if (chosen >= objectiveStatements.size())
        throw engine::MissingObject("no objective text for level " + std::to_string(StaticClass::of(runtime()).levelIndex));
    objectiveStatement->setText(objectiveStatements[chosen]);
}

void LevelMasterHandler::LevelWinFunction()
{
    auto& rt = runtime();
    rt.time().setTimeScale(0.0f);
    levelWin->setActive(true);
    auto& settings = rt.settings();
    // Stops at the top, as the reward path does, rather than wrapping to a debt.
    const int64_t cash = int64_t{settings.getInt(keys::CurrentCash)} + 100;
    // From 2147483600 the 64-bit sum is 2147483700, which is stored as 2147483647.
    settings.setInt(keys::CurrentCash, static_cast<int32_t>(std::min<int64_t>(cash, INT32_MAX)));
    const int32_t level = StaticClass::of(runtime()).levelIndex;
    // With 10 levels, winning level 3 stores 4 unless 5 or more is stored already, so replaying an
    // early level takes nothing back. Winning level 10 unlocks nothing.
    if (level >= 1 && level < levelCount() && settings.getInt(keys::LevelsUnlocked) <= level + 1)
        settings.setInt(keys::LevelsUnlocked, level + 1);
}

} // namespace game
