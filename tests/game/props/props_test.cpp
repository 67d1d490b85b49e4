// Street lights topple only when a moving body touches them; props drop their box once seen.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "game/props/PropScripts.h"
#include "tests/support/Trace.h"

namespace {
// Two tests each build a tiny scene in a runtime of their own and step it by sixtieths of a
// second. The first leaves a kinematic lamp standing on the ground, then drives a ball into it and
// expects it to turn dynamic and drop. The second sets one prop on each side of the camera and
// expects a single frame to disable the box of the one in view and leave the other alone.
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(StreetLights, StayUpOnTheGroundAndFallWhenABodyHitsThem)
{
    engine::Runtime rt(testing_support::quietOptions());
    auto& ground = rt.createObject("Ground");
    // The plate is 1 thick, so its top lies at y 0. The lamp, 6 tall and centred at y 3, then
    // touches it from the first frame, and that contact must not topple it.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>(glm::vec3(100, 1, 100));
    auto& lamp = rt.createObject("StreetLight");
    lamp.transform().setPosition({0, 3.0f, 0});
    lamp.addComponent<engine::BoxCollider>(glm::vec3(0.4f, 6.0f, 0.4f));
    auto& body = lamp.addComponent<engine::Rigidbody>(50.0f);
    body.setIsKinematic(true);
    lamp.addComponent<game::StreetLightsScript>();
    for (int i = 0; i < 120; ++i)
        rt.frame(kFrame);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_NEAR(lamp.transform().position().y, 3.0f, 1e-4f);

    auto& ball = rt.createObject("Ball");
    ball.transform().setPosition({-4, 4.0f, 0});
    ball.addComponent<engine::SphereCollider>(0.5f);
    auto& ballBody = ball.addComponent<engine::Rigidbody>(200.0f);
    ballBody.setUseGravity(false);
    for (int i = 0; i < 180; ++i) { // driven into it, as a car or the hero would be
        // Setting the velocity again each frame keeps the collision from stopping the ball.
        // Unhindered, the 5 units to x 1 take about 38 of the 180 frames, which leaves the rest
        // for the fall.
        if (ball.transform().position().x < 1.0f)
            ballBody.setVelocity({8, 0, 0});
        rt.frame(kFrame);
    }
    EXPECT_FALSE(body.isKinematic());
    EXPECT_LT(lamp.transform().position().y, 2.5f); // toppled and fallen
}

TEST(VisibleInvisible, APropInViewLosesItsBoxInItsFirstDrawnFrame)
{
    engine::Runtime rt(testing_support::quietOptions());
    auto& cam = rt.createObject("Camera");
    cam.addComponent<engine::Camera>();
    auto make = [&](const char* name, glm::vec3 at) -> engine::BoxCollider& {
        auto& prop = rt.createObject(name);
        prop.transform().setPosition(at);
        auto& box = prop.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
        prop.addComponent<engine::MeshRenderer>(engine::Mesh::box(), engine::Material::make({1, 1, 1, 1}));
        prop.addComponent<game::VisibleInvisibleScript>();
        return box;
    };
    auto& seen = make("Seen", {0, 0, 10});
    auto& behind = make("Behind", {0, 0, -10});
    rt.service<engine::RenderService>();
    rt.frame(kFrame);
    EXPECT_FALSE(seen.enabled());
    EXPECT_TRUE(behind.enabled());
}
