// Each level's typed mission message: it says what the level's objective says (its three targets, in the words of
// the targets row above it), and no enemy fires before it is read, even at a hero who charges the nearest one
// from the first frame. English takes the longest: its three labels alone are over two seconds of typing.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "content/gameplay/LevelTable.h"
#include "engine/platform/Settings.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/Language.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "game/level/HealthStaminaHandler.h"
#include "game/level/Missions.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Taps.h"

using testing_support::GameFixture;

namespace {

struct Charge : GameFixture {
    Charge(int level, int language)
    {
        runtime().settings().setInt(std::string(game::keys::Language), language);
        load("StartUp"); // which takes up the stored options, as at every launch
        playLevel(level);
    }
    bool up(const std::string& path)
    {
        engine::GameObject* o = rt->findPath(path);
        return o && o->activeInHierarchy();
    }
    float health() { return object("HealthHandler").getComponent<game::HealthStaminaHandler>()->HealthBar->fillAmount(); }
    // The stick tilted fully toward the nearest enemy, as seen from the camera behind the hero.
    void steer()
    {
        const glm::vec3 hero = object("Player").transform().position();
        const glm::vec3 eye = object("MainCamera").transform().position();
        glm::vec3 nearest{0.0f};
        float best = 1e9f;
        for (engine::GameObject* e : rt->findAllWithTag("Enemy")) {
            const float d = glm::distance(glm::vec2(hero.x, hero.z), glm::vec2(e->transform().position().x, e->transform().position().z));
            if (d < best) {
                best = d;
                nearest = e->transform().position();
            }
        }
        glm::vec2 ahead = glm::normalize(glm::vec2(hero.x - eye.x, hero.z - eye.z));
        glm::vec2 to = glm::normalize(glm::vec2(nearest.x - hero.x, nearest.z - hero.z));
        const glm::vec2 tilt{to.x * ahead.y - to.y * ahead.x, to.x * ahead.x + to.y * ahead.y};
        auto& pointers = rt->service<engine::PointerRouter>();
        const glm::vec2 centre = testing_support::screenRect(*rt, object("Canvas/RobotCanvas/Joystick")).center();
        if (!pointers.fingerIsDown(0))
            pointers.fingerDown(0, centre);
        pointers.fingerMove(0, centre + glm::vec2(tilt.x, -tilt.y) * 200.0f);
    }
};

} // namespace

TEST(MissionMessage, EachLevelsMessageNamesItsTargetsAndIsReadBeforeAnyEnemyCanFire)
{
    for (int language : {game::language::Both, game::language::Chinese, game::language::English}) {
        for (int level = 1; level <= 10; ++level) {
            const std::string row = "level " + std::to_string(level) + ", language " + std::to_string(language);
            Charge f(level, language);
            const auto& counts = game::StaticClass::of(f.runtime());
            // The targets row's own words, as this language shows them.
            std::string expected;
            const struct {
                const char* label;
                int count;
            } targets[] = {{"Canvas/Hud/Targets/RobotsLabel", counts.targetEnemies},
                           {"Canvas/Hud/Targets/InstallmentsLabel", counts.targetDestruction},
                           {"Canvas/Hud/Targets/PadestriansLabel", counts.targetPeople}};
            testing_support::tap(f, "ObjectiveOK");
            const double start = f.runtime().time().time();
            double hit = -1.0;
            auto charge = [&] {
                f.steer();
                f.frame();
                if (hit < 0.0 && f.health() < 1.0f)
                    hit = f.runtime().time().time() - start;
            };
            for (int i = 0; i < 60 * 10 && !f.up("Canvas/MissionText/OkButton"); ++i)
                charge();
            const double typed = f.runtime().time().time() - start;
            ASSERT_TRUE(f.up("Canvas/MissionText/OkButton")) << row;
            const std::string text = f.object("Canvas/MissionText").getComponent<game::PlayingText>()->currentWord;
            // A label and its count, a space between them or none.
            auto packed = [](std::string t) {
                t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
                return t;
            };
            const std::string shownText = game::language::shown(text, language);
            // With both shown, each language names each target in its own words.
            std::vector<int> ways;
            if (language != game::language::English)
                ways.push_back(game::language::Chinese);
            if (language != game::language::Chinese)
                ways.push_back(game::language::English);
            for (const auto& t : targets)
                for (int way : ways) {
                    const std::string word =
                        game::language::shown(f.object(t.label).getComponent<engine::Text>()->text(), way);
                    const std::string said = word + std::to_string(t.count);
                    EXPECT_NE(packed(shownText).find(packed(said)), std::string::npos)
                        << row << ": \"" << shownText << "\" does not say " << said;
                }
            EXPECT_LT(hit, 0.0) << row << ": fired on " << hit << " s in, before the message was read (" << typed
                                << " s)";
            EXPECT_TRUE(f.runtime().findAllWithTag("EnemyRobots").empty()) << row;
            // Further on, the fire does come: the charge was a real one (on level 10 after some 12 s).
            testing_support::tap(f, "OkButton");
            for (int i = 0; i < 60 * 15 && hit < 0.0; ++i)
                charge();
            EXPECT_GT(hit, typed) << row;
        }
    }
}
