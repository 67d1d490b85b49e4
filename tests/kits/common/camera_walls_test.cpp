// The chase cameras along a walk through the real city: never inside a building, still looking at the hero.
#include <cmath>

#include <gtest/gtest.h>

#include "content/city/City.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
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

} // namespace
