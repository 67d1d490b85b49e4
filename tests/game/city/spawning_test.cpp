// Reinforcement schedules: enemy attempts, police series under destruction, the police cap, spawn points and cars returning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/gameplay/Population.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/messages/Messages.h"
#include "game/city/GettingSpawnPoints.h"
#include "tests/support/CityScene.h"

using city_test::CityScene;
using engine::GameObject;
using game::GettingSpawnPoints;

namespace {

struct Spawning : CityScene {
    GettingSpawnPoints* spawner = nullptr;
    int made = 0;

    // The spawner rides on an object at the origin, as it does on the hero.
    explicit Spawning(engine::PrefabRef enemy = nullptr, engine::PrefabRef police = nullptr)
    {
        GameObject& carrier = rt.createObject("Carrier");
        carrier.addComponent<engine::Animator>(content::spawnerAnimator(rt));
        spawner = &carrier.addComponent<GettingSpawnPoints>();
        spawner->EnemyObjects = {enemy ? enemy : counting("Enemy")};
        spawner->PoliceCars = {police ? police : counting("Car")};
    }
    // An untagged template that only counts its copies, so no cap or group rule gets in the way.
    engine::PrefabRef counting(const char* name)
    {
        return engine::makePrefab(name, [this](GameObject&) { ++made; });
    }
    // Frame by frame until `until`, noting the clock at every log line that starts with `prefix`.
    std::vector<double> attempts(const std::string& prefix, double until, const std::function<void()>& everyFrame = {})
    {
        std::vector<double> at;
        size_t seen = linesStarting(prefix);
        while (now() < until) {
            if (everyFrame)
                everyFrame();
            frames(1);
            for (size_t n = linesStarting(prefix); seen < n; ++seen)
                at.push_back(now());
        }
        return at;
    }
};

void expectTimes(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    std::string all;
    for (double t : got)
        all += std::to_string(t) + " ";
    ASSERT_EQ(got.size(), want.size()) << what << ": " << all;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1.5 / 60.0) << what << " #" << i;
}

} // namespace

TEST(Spawning, WithoutDestructionEnemiesAreTriedAt5And55And105AndNoPoliceCome)
{
    Spawning s;
    content::makeEnemySpawnPoint(s.rt, {20, 0, 0});
    content::makePoliceSpawnPoint(s.rt, {0, 0, 20});
    content::makeEnemySpawnPoint(s.rt, {150, 0, 0}); // beyond the 100 m search
    auto times = s.attempts("Length of Enemy Array is: ", 110.0);
    expectTimes(times, {5, 55, 105}, "enemy attempts");
    EXPECT_EQ(s.made, 3);
    EXPECT_EQ(s.linesStarting("Length of Police Array is: "), 0u);
    EXPECT_EQ(s.rt.log().count("Length of Enemy Array is: 0"), 3u);
}

TEST(Spawning, EachCheckThatSeesDestructionAddsAPoliceSeries)
{
    struct Case {
        const char* name;
        std::function<bool(double)> destroying; // is the hero wrecking the city at this time
        double until;
        std::vector<double> attempts;
        bool clearsAt55;
    };
    const std::vector<Case> cases = {
        // Seen by the checks at 25 and 45 s (it clears only at 55 s): two series.
        {"one attack at 12 s", [](double t) { return std::fabs(t - 12.0) < 0.01; }, 95.0, {30, 50, 60, 80, 90}, true},
        // From 12 s on: the checks at 25, 45 and 65 s each add one.
        {"continuous destruction from 12 s", [](double t) { return t >= 12.0; }, 82.0, {30, 50, 60, 70, 80}, false},
    };
    for (const Case& c : cases) {
        Spawning s;
        GameObject& point = content::makePoliceSpawnPoint(s.rt, {0, 0, 20});
        bool clearedAt55 = false;
        auto times = s.attempts("Length of Police Array is: ", c.until, [&] {
            // Every attempt hides the point; showing it again each frame lets every attempt be seen.
            point.setActive(true);
            if (c.destroying(s.now()))
                GettingSpawnPoints::shared(s.rt).DestructionStarted = true;
            if (std::fabs(s.now() - 55.1) < 0.01 && !c.destroying(s.now()))
                clearedAt55 = !GettingSpawnPoints::shared(s.rt).DestructionStarted;
        });
        expectTimes(times, c.attempts, c.name);
        if (c.clearsAt55) {
            EXPECT_TRUE(clearedAt55) << "the check at 25 s clears the flag 30 s later";
        }
    }
}

TEST(Spawning, TheCapCountsActiveCarsOnlyAndEveryAttemptHidesItsPoints)
{
    auto tagged = engine::makePrefab("Car", [](GameObject& root) {
        root.setTag(game::tags::PoliceCar);
        root.addComponent<game::DisablePoliceCars>();
    });
    Spawning s(nullptr, tagged);
    GameObject& a = content::makePoliceSpawnPoint(s.rt, {0, 0, 20});
    GameObject& b = content::makePoliceSpawnPoint(s.rt, {0, 0, -20});
    std::vector<GameObject*> parked;
    for (int i = 0; i < 5; ++i) {
        GameObject& car = s.rt.createObject("ParkedCar");
        car.setTag(game::tags::PoliceCar);
        parked.push_back(&car);
    }
    s.frames(1);
    auto active = [&] { return s.rt.findAllWithTag(game::tags::PoliceCar).size(); };

    s.spawner->SpawnPoliceCars({0, 0, 0}, 100.0f);
    EXPECT_EQ(active(), 5u) << "five active cars: no sixth";
    EXPECT_EQ(s.rt.log().count("Length of Police Array is: 5"), 2u);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    s.run(14.9);
    EXPECT_FALSE(a.activeSelf());
    s.run(0.2);
    EXPECT_TRUE(a.activeSelf()) << "back 15 s after it was hidden";
    EXPECT_TRUE(b.activeSelf());

    // A hidden car makes room for exactly one more.
    parked[0]->setActive(false);
    s.spawner->SpawnPoliceCars({0, 0, 0}, 100.0f);
    EXPECT_EQ(active(), 5u);
    EXPECT_EQ(s.rt.log().count("Length of Police Array is: 4"), 1u);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    GameObject* arrived = nullptr;
    for (GameObject* car : s.rt.findAllWithTag(game::tags::PoliceCar))
        if (car->name() == "Car")
            arrived = car;
    ASSERT_NE(arrived, nullptr);
    s.run(29.9);
    EXPECT_TRUE(arrived->activeSelf());
    s.run(0.2);
    EXPECT_FALSE(arrived->activeSelf()) << "a car is hidden 30 s after it arrives";
    EXPECT_EQ(active(), 4u);
}

TEST(Spawning, OneEnemyGroupAtATimeAndKeyJSearchesThirtyMetres)
{
    Spawning s;
    s.spawner->EnemyObjects = {content::enemyGroupTemplate(s.rt, 0)};
    content::makeEnemySpawnPoint(s.rt, {10, 0, 0});
    content::makeEnemySpawnPoint(s.rt, {-12, 0, 0});
    content::makeEnemySpawnPoint(s.rt, {50, 0, 0}); // outside the key's search
    s.frames(1);
    auto groups = [&] { return s.rt.findAllWithTag(game::tags::EnemyRobots); };

    s.rt.input().press("J");
    s.frames(1);
    ASSERT_EQ(groups().size(), 1u);
    EXPECT_EQ(s.rt.log().count("Length of Enemy Array is: 0"), 1u);
    EXPECT_EQ(s.rt.log().count("Length of Enemy Array is: 1"), 1u) << "the second near point sees the new group";
    GameObject& group = *groups()[0];
    EXPECT_LT(std::fabs(group.transform().position().x), 13.0f);
    for (GameObject* member : group.children())
        EXPECT_EQ(member->tag(), game::tags::Enemy);

    s.rt.input().press("J");
    s.frames(1);
    EXPECT_EQ(groups().size(), 1u) << "no group while one is active";

    // Its last member gone, the group goes and the next attempt brings a new one.
    for (GameObject* member : group.children())
        s.rt.destroy(*member);
    s.frames(2);
    EXPECT_TRUE(groups().empty());
    s.rt.input().press("J");
    s.frames(1);
    EXPECT_EQ(groups().size(), 1u);
    EXPECT_EQ(s.errors(), 0u);
}
