// Balance of the ten levels in the real gameplay scene: what standing idle costs, and a player who fights.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "content/gameplay/Population.h"
#include "game/city/CharacterCall.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/DamageManager.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"
#include "kits/thirdperson/ThirdPersonBase.h"
#include "tests/support/GameFixture.h"

using engine::GameObject;
using testing_support::GameFixture;

namespace {

// Reads the fill of the bar on screen, not a number inside the handler. A level must already be
// playing, since the lookups are followed without checks.
float health(GameFixture& f)
{
    return f.runtime().findWithTag(game::tags::HealthHandler)->getComponent<game::HealthStaminaHandler>()->HealthBar->fillAmount();
}

// Distances and directions are taken on the ground, so a target's height doesn't make it seem
// farther away.
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// A player who fights: walks with the movement axes to the nearest enemy (then tower, then pedestrian)
// and ground-pounds with G once close; what stands on a roof it shoots from along the street; keeps the lowest
// health seen.
struct Fighter {
    // Held by reference: the fixture must outlive the fighter.
    GameFixture& f;
    float lowest = 1.0f;
    float seconds = 0.0f;
    // State of the stuck check in play(), in the fighter's own seconds. The -1 keeps a sidestep
    // from being active at the start.
    float lastCheck = 0.0f, sidestepUntil = -1.0f, sidestepSign = 1.0f;
    glm::vec3 lastPosition{0.0f};

    bool won() { return f.shown("Canvas/levelWin"); }
    // There is no look at a losing screen: a stopped clock without the win screen counts as a
    // loss, so anything else that stops time would read as one too.
    bool lost() { return f.timeScale() == 0.0f && !won(); }

    // Picks the nearest target of the first group that has one, and returns null when no group
    // does. A nearer structure never beats a living enemy.
    GameObject* target(glm::vec3 hero)
    {
        auto& rt = f.runtime();
        GameObject* best = nullptr;
        float bestDistance = 1e9f;
        auto consider = [&](GameObject& o) {
            const float d = glm::distance(flat(o.transform().position()), flat(hero));
            if (d < bestDistance) {
                best = &o;
                bestDistance = d;
            }
        };
        // Whatever shoots at the hero first: enemies, and officers firing, whom the giant tramples.
        for (auto* e : rt.findAllWithTag(game::tags::Enemy))
            if (auto dm = e->getComponent<game::DamageManager>(); dm && dm->HP > 0)
                consider(*e);
        // Judged together with the enemies, so the nearer of the two kinds wins. Officers who
        // aren't firing are passed over here.
        for (auto* officer : rt.findObjectsOfType<game::CharacterCall>())
            if (officer->firing())
                consider(officer->gameObject());
        if (best)
            return best;
        // Structures count only while the level still asks for some, and one already collapsing is
        // skipped so that no attack is spent on it.
        if (game::StaticClass::of(rt).targetDestruction > 0)
            for (auto* t : rt.findObjectsOfType<game::ObjectDestruction>())
                if (!t->collapsing())
                    consider(t->gameObject());
        if (best)
            return best;
        // The trigger is checked as well as the state because a pedestrian just hit may have Death
        // pending before the animator has entered it.
        if (game::StaticClass::of(rt).targetPeople > 0)
            for (auto* p : rt.findObjectsOfType<game::PadestrianHandler>())
                if (!p->getComponent<engine::Animator>()->currentState(0).isName("Death") &&
                    !p->getComponent<engine::Animator>()->getTrigger("Death"))
                    consider(p->gameObject());
        return best;
    }

    // All waiting goes through here, since this is where the clock and the lowest health are kept.
    // Half a second is 30 frames, and the run stops early at a win or a loss.
    void step(float s)
    {
        for (int i = 0; i < static_cast<int>(s * 60.0f) && !won() && !lost(); ++i) {
            f.frame();
            f.confirmMessages();
            seconds += GameFixture::kFrame;
            lowest = std::min(lowest, health(f));
        }
    }

    // Along a street beside the target's block (the nearer of the spots 34 m from it), in shooting mode: the mouse
    // brings the crosshair onto it and the fire control's key shoots, until it falls or a few seconds pass.
    void shootFromTheStreet(GameObject& t, kits::ThirdPersonBase& base)
    {
        auto& in = f.runtime().input();
        GameObject& hero = f.object("Player");
        const glm::vec3 p = t.transform().position();
        // Blocks are centred at 20 + 40k and the streets between them run at multiples of 40. For
        // a target at x 27, z 12 the centre is 20, 20, and the nearest streets are x = 40 and z =
        // 0. The two spots are then (40, -22) and (61, 0).
        const float bx = std::round((p.x - 20.0f) / 40.0f) * 40.0f + 20.0f,
                    bz = std::round((p.z - 20.0f) / 40.0f) * 40.0f + 20.0f;
        const float sx = p.x < bx ? bx - 20.0f : bx + 20.0f, sz = p.z < bz ? bz - 20.0f : bz + 20.0f;
        // Past the crossing at its corner: looking back along the street, no other building of its block is between.
        const glm::vec3 spots[] = {{sx, 0, p.z + (sz > p.z ? 34.0f : -34.0f)},
                                   {p.x + (sx > p.x ? 34.0f : -34.0f), 0, sz}};
        // Starts from a spot within 200 m of the middle on both axes, so that the loop below
        // compares against a usable one. The second spot is the fallback if neither qualifies.
        glm::vec3 spot = std::fabs(spots[0].x) <= 200.0f && std::fabs(spots[0].z) <= 200.0f ? spots[0] : spots[1];
        for (const glm::vec3& s : spots)
            if (std::fabs(s.x) <= 200.0f && std::fabs(s.z) <= 200.0f &&
                glm::length(s - flat(hero.transform().position())) <
                    glm::length(spot - flat(hero.transform().position())))
                spot = s;
        walkTo(spot, base, 2.0f, 20.0f);
        in.press("1");
        step(0.5f);
        const bool structure = t.compareTag(game::tags::Destroyable);
        // The target may be destroyed during a frame. The loop asks this reference first and
        // touches `t` only while it still answers.
        const engine::Ref<GameObject> aimed(&t);
        for (int i = 0; i < 60 * 6 && aimed.tryGet() && !won() && !lost(); ++i) {
            if (structure && t.getComponent<game::ObjectDestruction>()->collapsing())
                break;
            if (!structure && t.getComponent<game::DamageManager>()->HP <= 0)
                break;
            engine::Camera* camera = f.runtime().service<engine::RenderService>().activeCamera();
            const glm::vec3 look = camera->transform().forward();
            // Aims above the target's origin, higher on a structure than on a figure, so the line
            // doesn't end at its foot.
            const glm::vec3 want =
                glm::normalize(p + glm::vec3(0, structure ? 5.5f : 2.6f, 0) - camera->transform().position());
            const glm::vec3 fl = glm::normalize(flat(look));
            // The look direction turned a quarter to the right: facing +z gives +x.
            const glm::vec3 right(fl.z, 0, -fl.x);
            // Errors in degrees: yaw is positive when the target lies to the right, pitch when the
            // camera looks too high. With a level camera and want.y of 0.5, pitch is -30.
            const float yaw = glm::degrees(std::atan2(glm::dot(want, right), glm::dot(want, fl)));
            const float pitch = glm::degrees(std::asin(look.y) - std::asin(want.y));
            // A yaw error of 3 degrees becomes a mouse movement of 14. The error is measured
            // afresh each frame, so what one movement leaves over is taken up by the next.
            in.addMouseDelta(glm::vec2(yaw, pitch) * (0.7f / 0.15f));
            // Fires only with both errors under a degree, and at most every twentieth frame: no
            // more than 18 presses in the six seconds.
            if (std::fabs(yaw) < 1.0f && std::fabs(pitch) < 1.0f && i % 20 == 0)
                in.press("LeftControl");
            step(1.0f / 60.0f);
        }
        // Leaves shooting mode before play() goes back to walking and pounding.
        in.press("2");
        step(0.5f);
    }

    // Round the buildings toward `to` along the street path, for at most `limit` seconds.
    void walkTo(glm::vec3 to, kits::ThirdPersonBase& base, float near, float limit)
    {
        auto& in = f.runtime().input();
        GameObject& hero = f.object("Player");
        // A deadline on the shared clock, so time spent walking also counts against the limit of
        // play().
        const float until = seconds + limit;
        while (seconds < until && !won() && !lost()) {
            const glm::vec3 here = flat(hero.transform().position());
            if (glm::length(flat(to) - here) < near)
                break;
            // The straight line serves when the path offers no corner more than a metre away.
            // Nearer corners are passed over, as the hero is practically standing on them.
            glm::vec3 d = glm::normalize(flat(to) - here);
            for (const glm::vec3& corner :
                 f.runtime().service<engine::NavMeshService>().findPath(hero.transform().position(), to))
                if (glm::length(flat(corner) - here) > 1.0f) {
                    d = glm::normalize(flat(corner) - here);
                    break;
                }
            glm::vec3 forward = flat(base.camera->transform().forward());
            // A camera looking straight down has no direction on the ground, and normalizing that
            // would give NaN; +z stands in.
            forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
            const glm::vec3 right(forward.z, 0.0f, -forward.x);
            // The axes are relative to the camera, so the wanted direction is split along its
            // right and forward. With the camera facing +x, going toward +z means Horizontal -1
            // and Vertical 0.
            in.setAxis("Horizontal", glm::dot(d, right));
            in.setAxis("Vertical", glm::dot(d, forward));
            step(1.0f / 60.0f);
        }
        in.setAxis("Horizontal", 0.0f);
        in.setAxis("Vertical", 0.0f);
    }

    void play(float limit)
    {
        auto& in = f.runtime().input();
        GameObject& hero = f.object("Player");
        auto& base = *hero.getComponent<kits::ThirdPersonBase>();
        while (seconds < limit && !won() && !lost()) {
            GameObject* t = target(hero.transform().position());
            // With nothing to attack, the hero stands and looks again after half a second, until
            // the level ends or the time runs out.
            if (!t) {
                in.setAxis("Horizontal", 0.0f);
                in.setAxis("Vertical", 0.0f);
                step(0.5f);
                continue;
            }
            // More than 8 m above the hero means a roof, which is dealt with by shooting instead
            // of the pound.
            if (t->transform().position().y > hero.transform().position().y + 8.0f) {
                shootFromTheStreet(*t, base);
                continue;
            }
            const glm::vec3 to = flat(t->transform().position()) - flat(hero.transform().position());
            // Well inside the pound's 15 m: enemies stand still or walk into buildings; people run.
            const bool officer = t->getComponent<game::CharacterCall>() != nullptr;
            const float reach = t->compareTag(game::tags::Pedestrians) ? 9.0f : 12.0f;
            // Officers are left out, so the hero keeps walking and runs into them instead of
            // stopping to pound.
            if (!officer && glm::length(to) < reach) {
                in.setAxis("Horizontal", 0.0f);
                in.setAxis("Vertical", 0.0f);
                in.press("G");
                step(2.85f);
                // Standing still through the pound would look like being stuck, so the check
                // starts anew from here.
                lastCheck = seconds;
                lastPosition = flat(hero.transform().position());
                continue;
            }
            glm::vec3 forward = flat(base.camera->transform().forward());
            forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
            const glm::vec3 right(forward.z, 0.0f, -forward.x);
            // Round the buildings as a player would: toward the next corner of the street path.
            glm::vec3 d = glm::normalize(to);
            auto path = f.runtime().service<engine::NavMeshService>().findPath(hero.transform().position(),
                                                                                t->transform().position());
            for (const glm::vec3& corner : path)
                if (glm::length(flat(corner) - flat(hero.transform().position())) > 1.0f) {
                    d = glm::normalize(flat(corner) - flat(hero.transform().position()));
                    break;
                }
            // Caught on a building's corner: step aside, as a player would, then go on.
            const glm::vec3 now = flat(hero.transform().position());
            // Less than 2 m covered since a check at least half a second ago counts as stuck. The
            // side alternates each time, so if one way is blocked the next attempt tries the
            // other.
            if (seconds - lastCheck >= 0.5f) {
                if (glm::length(now - lastPosition) < 2.0f)
                    sidestepUntil = seconds + 0.3f, sidestepSign = -sidestepSign;
                lastCheck = seconds;
                lastPosition = now;
            }
            // Replaces the path's direction with one square to it for 0.3 s; after that the path,
            // found anew each frame, leads again.
            if (seconds < sidestepUntil)
                d = glm::vec3(d.z, 0.0f, -d.x) * sidestepSign;
            in.setAxis("Horizontal", glm::dot(d, right));
            in.setAxis("Vertical", glm::dot(d, forward));
            step(1.0f / 60.0f);
        }
    }
};

} // namespace

class LevelBalance : public testing::TestWithParam<int> {};

TEST_P(LevelBalance, StandingIdleAtTheStartLeavesHealthAfterThirtySecondsAndLosesOnlyLater)
{
    const int level = GetParam();
    GameFixture f;
    f.playLevel(level);
    // Of the groups the spawner may send, only the vehicle comes for a hero who stays put: send it.
    auto& spawner = *f.object("Player").getComponent<game::GettingSpawnPoints>();
    // Set before the objective is confirmed, so that the spawner has just this one group to choose
    // from.
    spawner.EnemyObjects = {content::enemyGroupTemplate(spawner.runtime(), 1)};
    f.click("ObjectiveOK");
    float lostAt = 0.0f, at30 = 0.0f;
    // Runs for at most 120 s and ends early when the clock stops. A hero who outlasts it leaves
    // lostAt at about 120, which passes as well.
    for (int i = 1; i <= 120 * 60 && f.timeScale() > 0.0f; ++i) {
        f.frame();
        f.confirmMessages();
        lostAt = i * GameFixture::kFrame;
        // If the level ends before 30 s, at30 stays 0 and the first expectation fails.
        if (i == 30 * 60)
            at30 = health(f);
    }
    EXPECT_GT(at30, 0.5f) << "level " << level;
    EXPECT_GT(lostAt, 45.0f) << "level " << level;
}

TEST_P(LevelBalance, APlayerWhoFightsWinsWithHealthToSpare)
{
    const int level = GetParam();
    GameFixture f;
    f.playLevel(level);
    f.click("ObjectiveOK");
    f.frame();
    Fighter fighter{f};
    fighter.play(300.0f);
    // A failure tells a loss from running out of the 300 s, and lists what the level still wanted.
    EXPECT_TRUE(fighter.won()) << "level " << level << (fighter.lost() ? ": lost" : ": not won") << " after "
                               << fighter.seconds << " s; left: " << game::StaticClass::of(f.runtime()).targetEnemies << " enemies, "
                               << game::StaticClass::of(f.runtime()).targetDestruction << " structures, "
                               << game::StaticClass::of(f.runtime()).targetPeople << " people";
    EXPECT_GT(fighter.lowest, 0.3f) << "level " << level;
}

// The range leaves out its end, so the levels are 1 to 10, and each test is named after its level,
// such as Level7.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelBalance, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
