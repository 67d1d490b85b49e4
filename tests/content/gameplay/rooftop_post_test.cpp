// A gunner a level file puts on a roof: it stands on the roof in the real scene and holds its post while the hero
// fights below; the pound from the street under it does not reach it, and the gun from across the street does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/geometric.hpp>

#include "content/gameplay/LevelTable.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "game/combat/DamageManager.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"
#include "kits/thirdperson/ThirdPersonBase.h"
#include "tests/support/GameFixture.h"

namespace fs = std::filesystem;
using testing_support::GameFixture;

namespace {

// One level, its only enemy a sentry on the tallest roof of the block east of the start's street.
const char* kLevel = R"({
  "objective": "Level 1",
  "message": "x",
  "start": {"at": [0, 0, -60], "facing": 0},
  "targets": {"enemies": 1, "structures": 0, "pedestrians": 0},
  "enemies": [
    {"template": "EnemySentry", "on": "roof", "at": [20, -20]}
  ],
  "mission": {"checkpoints": [[-30, 0, -40]], "goal": [-80, 0, 0]}
}
)";

struct OneLevelFolder {
    fs::path dir = fs::temp_directory_path() /
                   ("colossus-roof-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    explicit OneLevelFolder(std::string text = kLevel)
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "level01.json") << text;
        content::useLevelFolder(dir);
    }
    ~OneLevelFolder()
    {
        content::useLevelFolder({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

float health(GameFixture& f)
{
    return f.runtime()
        .findWithTag(game::tags::HealthHandler)
        ->getComponent<game::HealthStaminaHandler>()
        ->HealthBar->fillAmount();
}

// The street point beside the sentry's building: on the nearest street line of the block round (20, -20).
glm::vec3 streetBeside(glm::vec3 post)
{
    const float toWest = post.x - 0.0f, toEast = 40.0f - post.x, toSouth = post.z + 40.0f, toNorth = 0.0f - post.z;
    const float nearest = std::min(std::min(toWest, toEast), std::min(toSouth, toNorth));
    if (nearest == toWest)
        return {7.0f, 0.0f, post.z};
    if (nearest == toEast)
        return {33.0f, 0.0f, post.z};
    if (nearest == toSouth)
        return {post.x, 0.0f, -33.0f};
    return {post.x, 0.0f, -7.0f};
}

// Walks on the stick, as a player does, straight to `to` along the open street; true once within 2 m.
bool walk(GameFixture& f, glm::vec3 to)
{
    auto& in = f.runtime().input();
    engine::GameObject& hero = f.object("Player");
    auto& base = *hero.getComponent<kits::ThirdPersonBase>();
    bool there = false;
    for (int i = 0; i < 60 * 20 && !there; ++i) {
        glm::vec3 d = to - hero.transform().position();
        d.y = 0.0f;
        there = glm::length(d) < 2.0f;
        glm::vec3 forward = base.camera->transform().forward();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        const glm::vec3 right(forward.z, 0.0f, -forward.x);
        d = there ? glm::vec3(0.0f) : glm::normalize(d);
        in.setAxis("Horizontal", glm::dot(d, right));
        in.setAxis("Vertical", glm::dot(d, forward));
        f.frame();
        f.confirmMessages();
    }
    in.setAxis("Horizontal", 0.0f);
    in.setAxis("Vertical", 0.0f);
    f.frame();
    return there;
}

// From a north-south street to a point on another street, by the streets: a block's buildings stand in the
// straight line, and the gaps between them are blind alleys.
bool walkTheStreets(GameFixture& f, glm::vec3 to)
{
    auto line = [](float v) { return std::round(v / 40.0f) * 40.0f; };
    const float street = line(f.object("Player").transform().position().x);
    if (std::fabs(to.z - line(to.z)) <= 9.0f) // on an east-west street
        return walk(f, {street, 0.0f, to.z}) && walk(f, to);
    const float crossing = line(to.z);
    return walk(f, {street, 0.0f, crossing}) && walk(f, {to.x, 0.0f, crossing}) && walk(f, to);
}

} // namespace

TEST(RooftopPost, TheSentryHoldsItsRoofThePoundBelowMissesItAndTheGunFellsIt)
{
    OneLevelFolder folder;
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    auto enemies = f.runtime().findAllWithTag(game::tags::Enemy);
    ASSERT_EQ(enemies.size(), 1u);
    engine::GameObject& sentry = *enemies.front();
    const glm::vec3 post = sentry.transform().position();
    // On a roof: a building's collider lies just under its feet, higher than the pound's 15 m from the street.
    auto under = engine::Physics(f.runtime()).raycast(post + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 2.0f);
    ASSERT_TRUE(under.has_value()) << "nothing under the sentry at " << post.x << ", " << post.y << ", " << post.z;
    EXPECT_NEAR(under->point.y, post.y, 0.05f);
    EXPECT_GT(post.y, 15.0f);
    auto& hp = *sentry.getComponent<game::DamageManager>();
    const float full = hp.HP;

    // Below it on the street, pounding as a player does with G, twice from the ground and twice at the top of a
    // jump (J, then G as it leaves the ground: the pound lands near the jump's height).
    const glm::vec3 below = streetBeside(post);
    ASSERT_TRUE(walkTheStreets(f, below))
        << "to " << below.x << ", " << below.z << " from " << f.object("Player").transform().position().x << ", "
        << f.object("Player").transform().position().z;
    auto& in = f.runtime().input();
    const float before = health(f);
    for (int i = 0; i < 4; ++i) {
        if (i >= 2) {
            in.press("J");
            f.frame(10);
        }
        in.press("G");
        f.frame(180);
        f.confirmMessages();
    }
    EXPECT_EQ(hp.HP, full) << "the pound reached the roof";
    EXPECT_LT(health(f), before) << "the sentry never fired at the hero below it";
    EXPECT_LT(glm::distance(sentry.transform().position(), post), 0.01f) << "it left its post";

    // Along a street, far enough for the sights to tip up to it (they tip 25 degrees): shooting mode, the mouse,
    // F. On the street's middle, so that the view over the shoulder looks past the block across the way, and
    // from a side the block's other buildings leave open: the first spot with a clear line to the sentry.
    const bool alongZ = below.x == 7.0f || below.x == 33.0f; // the street runs north and south
    const float middle = alongZ ? (below.x == 7.0f ? -3.0f : 41.0f) : (below.z == -33.0f ? -43.0f : 1.0f);
    std::vector<glm::vec3> spots;
    for (float along : {-34.0f, 34.0f})
        spots.push_back(alongZ ? glm::vec3(middle, 0, post.z + along) : glm::vec3(post.x + along, 0, middle));
    engine::Physics physics(f.runtime());
    auto clear = [&](glm::vec3 spot) {
        const glm::vec3 eye = spot + glm::vec3(0, 7.0f, 0), chest = post + glm::vec3(0, 2.6f, 0);
        auto hit = physics.raycast(eye, chest - eye, glm::distance(eye, chest));
        for (const engine::GameObject* g = hit ? hit->gameObject : nullptr; g; g = g->parent())
            if (g == &sentry)
                return true;
        return !hit;
    };
    auto open = std::find_if(spots.begin(), spots.end(), clear);
    ASSERT_NE(open, spots.end()) << "no street spot sees the sentry at " << post.x << ", " << post.z;
    const glm::vec3 away = *open;
    ASSERT_TRUE(walk(f, away)) << "to " << away.x << ", " << away.z << " from "
                               << f.object("Player").transform().position().x << ", "
                               << f.object("Player").transform().position().z << "; health " << health(f) << ", time "
                               << f.timeScale();
    in.press("1");
    f.frame(30);
    auto* camera = f.runtime().service<engine::RenderService>().activeCamera();
    ASSERT_NE(camera, nullptr);
    const int targets = game::StaticClass::of(f.runtime()).targetEnemies;
    for (int i = 0; i < 600 && game::StaticClass::of(f.runtime()).targetEnemies == targets; ++i) {
        camera = f.runtime().service<engine::RenderService>().activeCamera();
        const glm::vec3 look = camera->transform().forward();
        const glm::vec3 want = glm::normalize(post + glm::vec3(0, 2.6f, 0) - camera->transform().position());
        const glm::vec3 fl = glm::normalize(glm::vec3(look.x, 0, look.z));
        const glm::vec3 right(fl.z, 0, -fl.x);
        const float yaw = glm::degrees(std::atan2(glm::dot(want, right), glm::dot(want, fl)));
        const float pitch = glm::degrees(std::asin(look.y) - std::asin(want.y));
        in.addMouseDelta(glm::vec2(yaw, pitch) * (0.7f / 0.15f));
        if (std::fabs(yaw) < 1.0f && std::fabs(pitch) < 1.0f && i % 20 == 0)
            in.press("F");
        f.frame();
        f.confirmMessages();
    }
    EXPECT_EQ(game::StaticClass::of(f.runtime()).targetEnemies, targets - 1)
        << "the gun did not fell it; its hit points " << hp.HP << ", health " << health(f) << ", energy "
        << f.runtime()
               .findWithTag(game::tags::HealthHandler)
               ->getComponent<game::HealthStaminaHandler>()
               ->ExpBar->fillAmount()
        << ", time " << f.timeScale();
}

// A crossing has no roof within the search: the log names the file, the line and the point, and the sentry is
// still placed, on the ground there, so the level's count can still be met.
TEST(RooftopPost, WithNoRoofNearTheLogSaysWhereAndTheSentryStandsOnTheGround)
{
    std::string text = kLevel;
    const std::string named = "\"at\": [20, -20]";
    text.replace(text.find(named), named.size(), "\"at\": [0, 0]");
    OneLevelFolder folder(text);
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.frame();
    bool said = false;
    for (const auto& line : f.runtime().log().lines())
        said =
            said || (line.level == engine::LogLevel::Error &&
                     line.text.find("level01.json:7: enemy 1 has no roof within 10 m of [0, 0]") != std::string::npos);
    EXPECT_TRUE(said) << "no error line names the placement";
    auto enemies = f.runtime().findAllWithTag(game::tags::Enemy);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_LT(glm::distance(enemies.front()->transform().position(), glm::vec3(0.0f)), 0.01f);
}
