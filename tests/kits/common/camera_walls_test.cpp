// The chase cameras along a walk through the real city: never inside a building, still looking at the hero;
// and the view drawn on foot, turned round by the player beside buildings, keeps the hero in sight.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "content/city/City.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;

// The static collider of a building the point is in, or null.
const engine::GameObject* buildingAt(GameFixture& g, glm::vec3 p)
{
    for (engine::Collider* c : g.rt->service<engine::PhysicsWorld>().overlapSphere(p, 0.05f))
        if (!c->attachedRigidbody() && c->gameObject().name() == "Building")
            return &c->gameObject();
    return nullptr;
}

TEST(CameraWalls, NeverInsideABuildingAlongAWalkThroughTheCity)
{
    GameFixture g;
    g.playLevel(1);
    g.click("ObjectiveOK");
        g.frame();
    engine::GameObject& hero = g.object("Player");
    int checked = 0, pulledIn = 0;
    // Down the streets x = 0 and z = 40, turning to each side: across a 20 m street the camera's place 22 m
    // behind lies in the blocks.
    for (int street = 0; street < 2; ++street)
        for (float t = -120.0f; t <= 120.0f; t += 10.0f)
            for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f}) {
                const glm::vec3 at = street == 0 ? glm::vec3(0, 0.3f, t) : glm::vec3(t, 0.3f, content::city::kPitch);
                hero.transform().setPosition(at);
                hero.transform().setEulerAngles({0, yaw, 0});
                g.frame(3);
                for (const char* camera : {"RobotCamera", "MainCamera"}) {
                    const glm::vec3 c = g.object(camera).transform().position();
                    ++checked;
                    EXPECT_EQ(buildingAt(g, c), nullptr) << camera << " at (" << c.x << ", " << c.y << ", " << c.z
                                                          << ") with the hero at " << at.x << ", " << at.z << " facing " << yaw;
                    if (glm::distance(c, at + glm::vec3(0, 5, 0)) < 20.0f)
                        ++pulledIn;
                }
            }
    EXPECT_GT(checked, 400);
    EXPECT_GT(pulledIn, 20) << "the walk passes walls that make the camera pull in";
}

const engine::GameObject& rootOf(const engine::GameObject& o)
{
    const engine::GameObject* r = &o;
    while (r->parent())
        r = r->parent();
    return *r;
}

// The first static collider, not the hero's, on the segment from `a` to `b`.
const engine::GameObject* between(GameFixture& g, glm::vec3 a, glm::vec3 b, const engine::GameObject& hero)
{
    const float length = glm::distance(a, b);
    for (const auto& hit : g.rt->service<engine::PhysicsWorld>().raycastAll(a, (b - a) / length, length))
        if (!hit.rigidbody && hit.gameObject && &rootOf(*hit.gameObject) != &rootOf(hero))
            return hit.gameObject;
    return nullptr;
}

// Whether the point is in the picture of a screen of that width over height.
bool inPicture(const engine::GameObject& camera, glm::vec3 p, float aspect)
{
    const float fov = camera.getComponent<engine::Camera>()->fieldOfView;
    const glm::vec3 local = glm::inverse(camera.transform().rotation()) * (p - camera.transform().position());
    const float up = std::tan(glm::radians(fov * 0.5f));
    return local.z > 0.0f && std::fabs(local.y) < up * local.z && std::fabs(local.x) < up * aspect * local.z;
}

// How much of the picture (a grid of sight lines) meets a building within `near` metres of the lens.
float wallShare(GameFixture& g, const engine::GameObject& camera, const engine::GameObject& hero, float near)
{
    auto& lens = *camera.getComponent<engine::Camera>();
    int walled = 0, all = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 5; ++y, ++all) {
            const engine::Ray ray = lens.screenPointToRay({(x + 0.5f) * 1280.0f / 9.0f, (y + 0.5f) * 720.0f / 5.0f}, {1280, 720});
            if (between(g, ray.origin, ray.origin + ray.direction * near, hero))
                ++walled;
        }
    return static_cast<float>(walled) / static_cast<float>(all);
}

// Beside the buildings of three levels, the player holds U and the drawn camera swings a full turn round the
// hero: where a building stands between the hero and the camera's place behind, the camera comes in front of
// it or climbs over, and at every step the hero's middle is in the picture on a desktop, a 4:3 and a phone
// screen, nothing stands between, the hero does not fill the view, and no wall fills a quarter of it.
TEST(CameraWalls, TurnedRoundBesideBuildingsTheViewKeepsTheHeroInSight)
{
    const struct {
        int level;
        glm::vec3 spot; // on the street, a few metres off a block's buildings
        float facing;
    } spots[] = {{1, {7, 0.3f, -60}, 0}, {5, {60, 0.3f, 7}, 270}, {8, {73, 0.3f, 40}, 225}};
    const float aspects[] = {1280.0f / 720.0f, 1024.0f / 768.0f, 844.0f / 390.0f};
    for (const auto& s : spots) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        GameFixture g;
        g.playLevel(s.level);
        g.click("ObjectiveOK");
        auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                g.confirmMessages();
                g.frame();
            }
        };
        play(30);
        engine::GameObject& hero = g.object("Player");
        hero.transform().setPosition(s.spot);
        hero.transform().setEulerAngles({0, s.facing, 0});
        play(10);
        const engine::GameObject& camera = g.object("RobotCamera");
        ASSERT_EQ(&g.rt->service<engine::RenderService>().activeCamera()->gameObject(), &camera)
            << "the robot's camera is the view drawn";
        const float startHeading = std::atan2(camera.transform().forward().x, camera.transform().forward().z);
        float turned = 0.0f, lastHeading = startHeading;
        int blockedSeat = 0, frames = 0;
        g.rt->input().setKey("U", true);
        for (; frames < 60 * 5 && std::fabs(turned) < glm::two_pi<float>(); ++frames) {
            play(1);
            const glm::vec3 c = camera.transform().position();
            const glm::vec3 middle = hero.transform().position() + glm::vec3(0, 3.5f, 0);
            glm::vec3 look = camera.transform().forward();
            const float heading = std::atan2(look.x, look.z);
            turned += std::remainder(heading - lastHeading, glm::two_pi<float>());
            lastHeading = heading;
            look.y = 0.0f;
            // Where the camera would stand with nothing in the way: its distance behind, its height above.
            const glm::vec3 seat = hero.transform().position() - glm::normalize(look) * 22.0f + glm::vec3(0, 13, 0);
            if (between(g, middle, seat, hero))
                ++blockedSeat;
            for (float aspect : aspects)
                EXPECT_TRUE(inPicture(camera, middle, aspect))
                    << "frame " << frames << ": the hero's middle is out of the " << aspect << " picture";
            const engine::GameObject* wall = between(g, c, middle, hero);
            EXPECT_EQ(wall, nullptr) << "frame " << frames << ": " << (wall ? wall->name() : "") << " between";
            EXPECT_GT(glm::distance(c, middle), 6.0f) << "frame " << frames << ": the hero fills the view";
            EXPECT_LE(wallShare(g, camera, hero, 4.0f), 0.25f) << "frame " << frames << ": a wall fills the view";
        }
        g.rt->input().setKey("U", false);
        EXPECT_GE(std::fabs(turned), glm::two_pi<float>()) << "U swings the drawn view round";
        EXPECT_GT(blockedSeat, 20) << "the turn takes the camera's place behind into the buildings";
    }
}

} // namespace
