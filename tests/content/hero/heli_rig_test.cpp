// The rigged helicopter form end to end: transform by the on-screen control, fly, see it, come back.
#include <gtest/gtest.h>

#include "content/hero/HeliRig.h"
#include "content/hero/HeroModels.h"
#include "content/hero/HeroRig.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VirtualControls.h"
#include "game/core/StaticClass.h"
#include "kits/flight/HeliFlight.h"
#include "kits/thirdperson/FollowCamera.h"
#include "tests/support/Trace.h"

namespace {

// Builds a small world holding a robot, an inactive helicopter, a camera and a two-part HUD, joins
// them with rigHelicopter, and checks the change of form in both directions. The fixture does all
// the wiring in its constructor and then steps the runtime by fixed fiftieths of a second. The
// long test is one continuous story, so each stage starts from where the previous one left the
// bodies, the canvases and the "Player" tag.
constexpr float kFrame = 1.0f / 50.0f;

struct Rigged {
    Rigged()
    {
        // The box is 2 high and centred at y = -1, so its top lies at y = 0, the level that the
        // landing check at the end relies on.
        auto& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -1, 0});
        ground.addComponent<engine::BoxCollider>(glm::vec3(600, 2, 600));

        robot = &rt.createObject("Player");
        robot->setTag("Player");
        content::hero::buildRobot(rt, *robot);
        heli = &rt.createObject("PlayerCar");
        content::hero::buildHelicopter(rt, *heli);
        heli->setActive(false);
        camera = &rt.createObject("MainCamera");
        camera->addComponent<engine::Camera>();
        camera->addComponent<kits::FollowCamera>().target = robot;
        content::hero::rigRobot(rt, *robot, *camera);

        // The HUD has to exist before rigHelicopter runs: with no HUD in the world it returns
        // null, as the NeedsTheHud test shows.
        auto& canvas = rt.createObject("Canvas");
        canvas.addComponent<engine::UiRect>();
        robotCanvas = &rt.createObject("RobotCanvas", &canvas);
        robotCanvas->addComponent<engine::UiRect>();
        // The button starts under RobotCanvas, which is hidden in flight. The flight test later
        // looks for it directly under Canvas, where hiding RobotCanvas no longer reaches it.
        auto& button = rt.createObject("TransformButton", robotCanvas);
        button.addComponent<engine::UiRect>();
        button.addComponent<engine::VirtualButton>("Transform");
        carCanvas = &rt.createObject("CarCanvas", &canvas);
        carCanvas->addComponent<engine::UiRect>();
        carCanvas->setActive(false);

        holder = content::hero::rigHelicopter(rt, *robot, *heli, *camera);
        frame();
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a quotient just under a whole
    // number loses no frame: 2.7 s gives 135 frames.
    void seconds(float s) { frame(static_cast<int>(s / kFrame + 0.5f)); }
    // Throws with the path as its text, so a missing object fails the test by name instead of
    // through a null reference.
    engine::GameObject& at(const char* path) const
    {
        engine::GameObject* o = rt.findPath(path);
        if (!o)
            throw std::runtime_error(path);
        return *o;
    }
    // The camera that draws: the enabled one of highest depth.
    engine::GameObject* drawing() const
    {
        engine::Camera* best = nullptr;
        // The strict comparison keeps the first camera found when depths tie; with no enabled
        // camera the result is null.
        for (auto* c : rt.findObjectsOfType<engine::Camera>())
            if (c->isActiveAndEnabled() && (!best || c->depth > best->depth))
                best = c;
        return best ? &best->gameObject() : nullptr;
    }

    engine::Runtime rt{testing_support::quietOptions()};
    // These point at objects made in rt and have no value until the constructor body sets them.
    // The holder may be null, which is why the flight test asserts it first.
    engine::GameObject *robot, *heli, *camera, *robotCanvas, *carCanvas, *holder;
};

TEST(HeliRig, NeedsTheHud)
{
    engine::Runtime rt{testing_support::quietOptions()};
    auto& robot = rt.createObject("Player");
    auto& heli = rt.createObject("PlayerCar");
    auto& camera = rt.createObject("MainCamera");
    EXPECT_EQ(content::hero::rigHelicopter(rt, robot, heli, camera), nullptr);
    EXPECT_EQ(rt.findPath("Transformation"), nullptr);
}

TEST(HeliRig, TransformFlyAndComeBack)
{
    Rigged r;
    ASSERT_NE(r.holder, nullptr);
    EXPECT_EQ(r.drawing(), &r.at("RobotCamera"));
    // Moved off the origin so that finding the helicopter near x = 20, z = 30 later shows that it
    // took over the robot's place.
    r.robot->transform().setPosition({20, 0.05f, 30});
    r.frame();

    r.rt.input().pressButton("Transform");
    r.frame();
    EXPECT_TRUE(r.carCanvas->activeInHierarchy());
    EXPECT_FALSE(r.robotCanvas->activeInHierarchy());
    // The canvases have swapped by the first frame after the press; the bodies, the camera and the
    // tag are checked only after these 135 frames.
    r.seconds(2.7f);
    ASSERT_TRUE(r.heli->activeInHierarchy());
    EXPECT_FALSE(r.robot->activeInHierarchy());
    EXPECT_EQ(r.drawing(), &r.at("HeliCamera"));
    EXPECT_EQ(r.rt.findWithTag("Player").tryGet(), r.heli);
    // The transform control stays reachable while flying.
    EXPECT_TRUE(r.at("Canvas/TransformButton").activeInHierarchy());
    EXPECT_NEAR(r.heli->transform().position().x, 20.0f, 0.5f);
    EXPECT_NEAR(r.heli->transform().position().z, 30.0f, 0.5f);

    // Climb with the key, then fly ahead.
    float startY = r.heli->transform().position().y;
    r.rt.input().setKey("E", true);
    r.seconds(2.0f);
    r.rt.input().setKey("E", false);
    EXPECT_GT(r.heli->transform().position().y, startY + 10.0f);
    glm::vec3 before = r.heli->transform().position();
    r.rt.input().setKey("W", true);
    r.seconds(2.0f);
    r.rt.input().setKey("W", false);
    glm::vec3 flown = r.heli->transform().position();
    EXPECT_GT(glm::distance(flown, before), 20.0f);
    r.seconds(1.0f);

    // The way back starts from the M key, where the way out used the on-screen button, so both
    // inputs are covered.
    r.rt.input().press("M");
    r.frame();
    EXPECT_TRUE(r.robotCanvas->activeInHierarchy());
    EXPECT_FALSE(r.carCanvas->activeInHierarchy());
    r.seconds(2.7f);
    EXPECT_TRUE(r.robot->activeInHierarchy());
    EXPECT_FALSE(r.heli->activeInHierarchy());
    EXPECT_EQ(r.drawing(), &r.at("RobotCamera"));
    EXPECT_EQ(r.rt.findWithTag("Player").tryGet(), r.robot);
    glm::vec3 hover = r.heli->transform().position();
    EXPECT_NEAR(r.robot->transform().position().x, hover.x, 1.0f);
    EXPECT_NEAR(r.robot->transform().position().z, hover.z, 1.0f);
    // It drops to the ground from the hover and stands there.
    r.seconds(6.0f);
    EXPECT_LT(r.robot->transform().position().y, 1.0f);
}

} // namespace
