// Every scene as the game builds it: no reference a component reads is left unset, and every
// required message has someone to take it.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/scenecheck/SceneCheck.h"
#include "game/level/LevelMasterHandler.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

namespace {

// Known findings that fixes under way elsewhere remove; drop an entry once its fix is in. A finding
// is known when it holds every text of an entry.
const std::vector<std::vector<std::string>> kKnown = {};

bool known(const std::string& finding)
{
    return std::any_of(kKnown.begin(), kKnown.end(), [&](const std::vector<std::string>& entry) {
        return std::all_of(entry.begin(), entry.end(), [&](const std::string& part) { return finding.find(part) != std::string::npos; });
    });
}

std::vector<std::string> unknownFindings(engine::SceneCheck check, engine::Runtime& rt)
{
    std::vector<std::string> out;
    for (const auto& f : check.run(rt))
        if (!known(f))
            out.push_back(f);
    return out;
}

std::string lines(const std::vector<std::string>& findings)
{
    std::string out;
    for (const auto& f : findings)
        out += f + "\n";
    return out;
}

// The groups of the levels not being played stay hidden all run; each is checked in its own.
engine::SceneCheck gamePlayCheck(GameFixture& game, int level)
{
    engine::SceneCheck check("GamePlay level " + std::to_string(level));
    for (auto* master : game.rt->findObjectsOfType<game::LevelMasterHandler>(true))
        for (size_t i = 0; i < master->levels.size(); ++i)
            if (static_cast<int>(i) != level - 1 && master->levels[i])
                check.skip(*master->levels[i]);
    return check;
}

} // namespace

TEST(SceneCheck, MenuScenesLeaveNothingUnset)
{
    for (const std::string scene : {"StartUp", "MainMenu"}) {
        GameFixture game;
        game.load(scene);
        auto findings = unknownFindings(engine::SceneCheck(scene), game.runtime());
        EXPECT_TRUE(findings.empty()) << lines(findings);
    }
}

TEST(SceneCheck, EveryGamePlayLevelLeavesNothingUnset)
{
    for (int level = 1; level <= 10; ++level) {
        GameFixture game;
        game.playLevel(level);
        auto atStart = unknownFindings(gamePlayCheck(game, level), game.runtime());
        EXPECT_TRUE(atStart.empty()) << "on the objective screen:\n" << lines(atStart);

        game.click("ObjectiveOK");
        game.frame(60);
        auto inPlay = unknownFindings(gamePlayCheck(game, level), game.runtime());
        EXPECT_TRUE(inPlay.empty()) << "after a second of play:\n" << lines(inPlay);
    }
}
