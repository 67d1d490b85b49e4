// Turning the follow camera on foot: the mouse, the right stick and the turn keys swing it about the hero,
// the hero then walks where the camera looks without spinning it, and a camera left alone swings back behind.
// A key held aside or back walks a line across the view, not a circle the camera chases round.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;

float wrap(float a) { return std::remainder(a, 360.0f); }

// Which way a transform looks, level, in degrees about the vertical.
float heading(const engine::Transform& t)
{
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

class Orbit : public ::testing::Test, public GameFixture {
public:
    void SetUp() override
    {
        playLevel(1);
        click("ObjectiveOK");
        confirmMission();
        frame(30);
    }
    float cameraHeading() { return heading(object("RobotCamera").transform()); }
    float heroHeading() { return heading(object("Player").transform()); }
};

enum class Way { Mouse, Stick, Keys };

TEST_F(Orbit, EachWayOfTurningSwingsTheCameraRightAboutAStandingHero)
{
    for (Way way : {Way::Mouse, Way::Stick, Way::Keys}) {
        SCOPED_TRACE(static_cast<int>(way));
        const float hero = heroHeading(), before = cameraHeading();
        auto& in = rt->input();
        for (int i = 0; i < 30; ++i) {
            if (way == Way::Mouse)
                rt->service<engine::PointerRouter>().mouseMotion({10.0f, 0.0f});
            else if (way == Way::Stick)
                in.setAxis("AimHorizontal", 1.0f, "pad");
            else
                in.setKey("O", true);
            frame();
        }
        in.setAxis("AimHorizontal", 0.0f, "pad");
        in.setKey("O", false);
        frame(20); // let the camera catch up
        EXPECT_GT(wrap(cameraHeading() - before), 25.0f) << "the camera did not swing right";
        EXPECT_NEAR(wrap(heroHeading() - hero), 0.0f, 1.0f) << "turning the camera turned the hero";
        frame(60 * 6); // left alone, it swings back behind the hero
        EXPECT_NEAR(wrap(cameraHeading() - heroHeading()), 0.0f, 3.0f);
    }
}

TEST_F(Orbit, TheHeroWalksWhereTheTurnedCameraLooksAndTheCameraHoldsStill)
{
    auto& in = rt->input();
    for (int i = 0; i < 30; ++i) {
        rt->service<engine::PointerRouter>().mouseMotion({20.0f, 0.0f}); // 90 degrees to the right
        frame();
    }
    frame(20);
    const float turned = cameraHeading();
    const glm::vec3 from = object("Player").transform().position();
    in.setKey("W", true);
    frame(60);
    in.setKey("W", false);
    const glm::vec3 walked = object("Player").transform().position() - from;
    ASSERT_GT(glm::length(glm::vec2(walked.x, walked.z)), 5.0f);
    EXPECT_NEAR(wrap(glm::degrees(std::atan2(walked.x, walked.z)) - turned), 0.0f, 15.0f);
    EXPECT_NEAR(wrap(cameraHeading() - turned), 0.0f, 5.0f) << "walking spun the camera";
}

TEST_F(Orbit, AKeyHeldAsideOrBackWalksALineAcrossTheView)
{
    const struct {
        const char* key;
        float bearing; // degrees right of the way the camera looked when the key went down
    } rows[] = {{"D", 90.0f}, {"A", -90.0f}, {"S", 180.0f}};
    auto& in = rt->input();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const float looked = cameraHeading();
        glm::vec3 at = object("Player").transform().position();
        const glm::vec3 from = at;
        float path = 0.0f;
        in.setKey(row.key, true);
        for (int i = 0; i < 60; ++i) {
            frame();
            const glm::vec3 now = object("Player").transform().position();
            path += glm::length(glm::vec2(now.x - at.x, now.z - at.z));
            at = now;
        }
        in.setKey(row.key, false);
        const glm::vec2 net(at.x - from.x, at.z - from.z);
        ASSERT_GT(path, 5.0f);
        EXPECT_GT(glm::length(net), 0.85f * path) << "a curve of " << path << " m ending " << glm::length(net) << " m off";
        EXPECT_NEAR(wrap(glm::degrees(std::atan2(net.x, net.y)) - looked - row.bearing), 0.0f, 30.0f);
        frame(30);
    }
}

TEST_F(Orbit, APausedGameDoesNotTurnTheCamera)
{
    click("Pause");
    frame();
    const float before = cameraHeading();
    for (int i = 0; i < 20; ++i) {
        rt->service<engine::PointerRouter>().mouseMotion({30.0f, 0.0f});
        rt->input().setKey("O", true);
        frame();
    }
    rt->input().setKey("O", false);
    EXPECT_NEAR(wrap(cameraHeading() - before), 0.0f, 0.5f);
}

} // namespace
