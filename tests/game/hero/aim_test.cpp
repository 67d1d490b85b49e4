// Aiming in the real gameplay scene: the mouse and the right stick turn the robot's sights in shooting mode and
// the helicopter's gun in flight, and the helicopter's crosshair is where its shots go.
#include <cmath>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/DamageManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/StoredKeys.h"
#include "game/hero/AimControl.h"
#include "game/hero/HeroGuns.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;

// Every value is paired with every other in the first test, so a new one added here must also be
// handled in start(), sights() or push().
enum class Form { Robot, Helicopter };
enum class Source { Mouse, Stick, Keys };

// Compare two yaws through wrap(), since the robot's is stored as read and may jump by a full turn
// between readings.
struct Sights {
    float yaw;   // degrees about the vertical, world (robot) or local (gun)
    float pitch; // degrees, down positive
};

// Brings an angle, or the difference of two, to the nearest equivalent within -180 to 180: a turn
// from 359 to 3 is -356 raw, and 4 here.
float wrap(float a) { return std::remainder(a, 360.0f); }

glm::vec3 euler(const engine::Transform& t, bool local)
{
    return engine::Transform::toEuler(local ? t.localRotation() : t.rotation());
}

class Aiming : public GameFixture {
public:
    // Must run before sights() or push() are used for a form, because it plays the level and
    // records which form they read.
    void start(Form f)
    {
        playLevel(1);
        click("ObjectiveOK");
        frame();
        if (f == Form::Robot) {
            click("ShootStart");
            frame(5);
        } else {
            rt->input().pressButton("Transform");
            // 240 frames are four seconds, longer than the staged swap takes. Messages are
            // confirmed on each frame because an open one could stop game time and hold the swap
            // up.
            for (int i = 0; i < 60 * 4; ++i) {
                confirmMessages();
                frame();
            }
            // A failure here returns from start() before the form is recorded, so it stays Robot.
            ASSERT_TRUE(shown("PlayerCar"));
        }
        form = f;
    }
    Sights sights()
    {
        // The robot's aim is split over two objects: the body carries the yaw, and the camera on
        // it carries the pitch. The gun's angles are both taken relative to the craft, so the
        // craft's own turning is not mistaken for aiming.
        if (form == Form::Robot)
            return {euler(object("Player").transform(), false).y, wrap(euler(object("Player/FireCam").transform(), true).x)};
        const glm::vec3 e = euler(object("PlayerCar/HeliMuzzle").transform(), true);
        return {wrap(e.y), wrap(e.x)};
    }
    // Right and up by a little, from the mouse (pixels) or the stick (a quarter second at full tilt).
    void push(Source s, glm::vec2 rightUp)
    {
        auto& in = rt->input();
        if (s == Source::Mouse) {
            // Screen y grows downwards, so up is negated: {8, 3} becomes 320 pixels right and 120
            // up, passed as (320, -120).
            rt->service<engine::PointerRouter>().mouseMotion({rightUp.x * 40.0f, -rightUp.y * 40.0f});
            frame();
            return;
        }
        if (s == Source::Keys) {
            // Only the sign counts for keys, not the amount. {1, 0} holds O alone, as the null for
            // the other axis is skipped below.
            const char* turn = rightUp.x > 0 ? "O" : rightUp.x < 0 ? "U" : nullptr;
            const char* tip = rightUp.y > 0 ? "I" : rightUp.y < 0 ? "K" : nullptr;
            for (const char* k : {turn, tip})
                if (k)
                    in.setKey(k, true);
            frame(15);
            for (const char* k : {turn, tip})
                if (k)
                    in.setKey(k, false);
            return;
        }
        in.setAxis("AimHorizontal", rightUp.x, "pad");
        in.setAxis("AimVertical", rightUp.y, "pad");
        frame(15);
        // The stick is centred again so that its tilt does not carry over into the frames after
        // this push.
        in.setAxis("AimHorizontal", 0.0f, "pad");
        in.setAxis("AimVertical", 0.0f, "pad");
    }
    Form form = Form::Robot;
};

TEST(Aim, MouseRightStickAndTurnKeysTurnTheSightsOfBothForms)
{
    // Twelve combinations, each in a freshly played level, so sights driven to their limits in one
    // do not affect the next.
    for (Form f : {Form::Robot, Form::Helicopter})
        for (Source s : {Source::Mouse, Source::Stick, Source::Keys})
            for (bool invert : {false, true}) {
                const std::string what = std::string(f == Form::Robot ? "robot" : "helicopter") + " by " +
                                         (s == Source::Mouse ? "mouse" : s == Source::Stick ? "stick" : "keys") + (invert ? ", inverted" : "");
                Aiming a;
                // Written before the level is played, so the setting is in place whether it is
                // read at loading or later.
                a.rt->settings().setInt(std::string(game::keys::InvertMouse), invert ? 1 : 0);
                a.start(f);
                const Sights before = a.sights();
                a.push(s, {1, 0});
                const Sights right = a.sights();
                EXPECT_GT(wrap(right.yaw - before.yaw), 2.0f) << what << ": right turns right";
                EXPECT_NEAR(right.pitch, before.pitch, 0.01f) << what;
                a.push(s, {0, 1});
                const Sights up = a.sights();
                EXPECT_NEAR(wrap(up.yaw - right.yaw), 0.0f, 0.01f) << what;
                // Down is positive pitch; inverted, pushing up looks down.
                const float looked = up.pitch - right.pitch;
                // A change of -3 degrees is a look up: it passes as 3 when not inverted and fails
                // when inverted.
                EXPECT_GT(invert ? looked : -looked, 1.0f) << what << ": up looks " << (invert ? "down" : "up");
                // However far it is pushed, it stops at its limits.
                for (int i = 0; i < 40; ++i)
                    a.push(s, {1, 1});
                // Forty diagonal pushes make 1600 pixels each way by mouse, or ten seconds held by
                // stick or keys.
                const Sights far = a.sights();
                EXPECT_LE(std::fabs(far.pitch), 46.0f) << what;
                // Only the gun has a yaw bound to check; the robot aims sideways by turning its
                // whole body.
                if (f == Form::Helicopter) {
                    EXPECT_LE(std::fabs(far.yaw), 36.0f) << what;
                }
            }
}

TEST(Aim, OutOfShootingModeTheMouseDoesNotTurnTheRobot)
{
    // start() is left out because it would enter shooting mode; the default form already makes
    // sights() read the robot.
    Aiming a;
    a.playLevel(1);
    a.click("ObjectiveOK");
    a.frame();
    const float yaw = a.sights().yaw;
    a.push(Source::Mouse, {3, 0});
    EXPECT_NEAR(wrap(a.sights().yaw - yaw), 0.0f, 0.01f);
}

// What the camera sees under the crosshair's middle is what a shot hits, wherever the gun is swung.
TEST(Aim, TheHelicoptersShotGoesWhereItsCrosshairIs)
{
    Aiming a;
    a.start(Form::Helicopter);
    auto& ui = a.rt->service<engine::UiSystem>();
    auto& physics = a.rt->service<engine::PhysicsWorld>();
    engine::GameObject& heli = a.object("PlayerCar");
    // Low over a street between blocks: swung aside the gun meets the buildings, straight the street.
    heli.transform().setPosition({0, 14, -100});
    heli.transform().setEulerAngles({0, 0, 0});
    a.frame(30);
    // Swings add up, as the gun is not recentred between them: limits aside, the first four leave
    // it at 0, 8, -8, then 0 across and 3 up.
    const glm::vec2 swings[] = {{0, 0}, {8, 0}, {-16, 0}, {8, 3}, {0, -6}, {12, 2}, {-12, 4}, {3, 8}};
    std::set<std::string> struck;
    int differentFromCentre = 0;
    for (glm::vec2 swing : swings) {
        a.push(Source::Mouse, swing);
        a.frame();
        const engine::ScreenRect mark = ui.rectOf(*a.object("Canvas/CarCanvas/HeliCrosshair").getComponent<engine::UiRect>());
        ASSERT_GT(mark.w, 0.0f);
        auto* camera = a.object("HeliCamera").getComponent<engine::Camera>().get();
        const glm::vec2 screen(ui.screenSize());
        // Names what lies under a screen point, in the same wording as the shot's log line so the
        // two compare directly. Hits are climbed to their root object so that any part of the
        // craft is skipped. Nothing beyond gives an empty string, which matches a shot that logs
        // no hit.
        auto firstBeyondCraft = [&](glm::vec2 at) -> std::string {
            const engine::Ray ray = camera->screenPointToRay(at, screen);
            for (const auto& hit : physics.raycastAll(ray.origin, ray.direction)) {
                const engine::GameObject* root = hit.gameObject;
                while (root && root->parent())
                    root = root->parent();
                if (root != &heli)
                    return "Collider" + hit.gameObject->tag().str() + "Name " + hit.gameObject->name();
            }
            return "";
        };
        const std::string seen = firstBeyondCraft(mark.center());
        if (seen != firstBeyondCraft(screen * 0.5f))
            ++differentFromCentre;
        // Remembering the log's length keeps earlier shots' lines out of the search below; of
        // several hit lines from this shot, the last one is kept.
        const size_t lines = a.rt->log().lines().size();
        a.rt->input().press("F");
        a.frame();
        std::string shot;
        for (size_t i = lines; i < a.rt->log().lines().size(); ++i)
            if (const std::string& t = a.rt->log().lines()[i].text; t.rfind("Collider", 0) == 0)
                shot = t;
        struck.insert(shot);
        EXPECT_EQ(shot, seen) << "swing " << swing.x << "," << swing.y << ", crosshair at " << mark.center().x << ","
                              << mark.center().y;
        a.frame(10);
    }
    // Without these two checks the test could pass with a gun that never moved, or with a
    // crosshair that always covered the same thing as the screen centre.
    EXPECT_GE(struck.size(), 2u) << "the swings reach more than one thing";
    EXPECT_GT(differentFromCentre, 0) << "some swings put the crosshair on something other than the screen centre";
}

} // namespace

namespace {

// The robot's crosshair turns red over an enemy in its sights, and back when it is gone from them.
TEST(Aim, TheRobotsCrosshairMarksAnEnemyInItsSights)
{
    Aiming a;
    a.start(Form::Robot);
    auto* gun = a.rt->findObjectsOfType<game::bulletInstantiation>().front();
    engine::GameObject* enemy = a.rt->findWithTag("Enemy").tryGet();
    ASSERT_NE(enemy, nullptr);
    a.push(Source::Mouse, {0, 3}); // over the tower down the street, at the sky
    a.frame();
    EXPECT_FALSE(gun->onTarget()) << "at the sky, nothing to shoot";
    const engine::Transform& sights = a.object("Player/FireCam").transform();
    const glm::vec3 inLine = sights.position() + sights.forward() * 30.0f;
    enemy->transform().setPosition({inLine.x, inLine.y - 1.5f, inLine.z});
    a.frame();
    EXPECT_TRUE(gun->onTarget()) << "aimed at " << (gun->aimed ? gun->aimed->name() : std::string("nothing"));
    a.push(Source::Mouse, {0, -8}); // down at the street before it
    EXPECT_FALSE(gun->onTarget()) << "aimed at " << (gun->aimed ? gun->aimed->name() : std::string("nothing"));
}

} // namespace

namespace {

enum class Walked { Before, During };

class RobotAiming : public Aiming {
public:
    void play(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            confirmMessages();
            frame();
        }
    }
    // Keys as the window hands them over, held for a number of frames.
    void hold(std::initializer_list<const char*> keys, int frames)
    {
        for (const char* k : keys)
            rt->input().setKey(k, true);
        play(frames);
        for (const char* k : keys)
            rt->input().setKey(k, false);
    }
    float yaw() { return euler(object("Player").transform(), false).y; }
};

// However the robot walked, before shooting mode or in it, the turn keys and the mouse turn its aim, and the
// aim stays where they put it; walking in shooting mode strafes under the aim.
TEST(Aim, TheRobotsAimStaysWhereTheKeysAndTheMouseTurnItAfterWalking)
{
    for (Walked walked : {Walked::Before, Walked::During})
        for (Source s : {Source::Keys, Source::Mouse}) {
            SCOPED_TRACE(std::string(walked == Walked::Before ? "walked before aiming" : "walked while aiming") + ", turned by " +
                         (s == Source::Keys ? "keys" : "mouse"));
            RobotAiming a;
            a.playLevel(1);
            a.click("ObjectiveOK");
            a.play(5);
            if (walked == Walked::During) {
                a.click("ShootStart");
                a.play(5);
            }
            const float before = a.yaw();
            const glm::vec3 from = a.object("Player").transform().position();
            a.hold({"D"}, 30); // a stretch to the right of the camera
            a.hold({"W", "D"}, 30);
            if (walked == Walked::During) {
                EXPECT_NEAR(wrap(a.yaw() - before), 0.0f, 0.5f) << "the walk strafes under the aim";
                const glm::vec3 moved = a.object("Player").transform().position() - from;
                EXPECT_GT(glm::length(moved), 5.0f);
            } else {
                EXPECT_GT(std::fabs(wrap(a.yaw() - before)), 20.0f) << "the walk turned the robot";
                a.click("ShootStart");
                a.play(5);
            }
            const float aimed = a.yaw();
            if (s == Source::Keys) {
                a.hold({"O"}, 30);
            } else {
                a.rt->service<engine::PointerRouter>().mouseMotion({200.0f, 0.0f});
                a.play(1);
            }
            const float turned = a.yaw();
            EXPECT_GT(wrap(turned - aimed), 25.0f) << "half a second of O is 45 degrees, 200 pixels 30";
            a.play(60);
            EXPECT_NEAR(wrap(a.yaw() - turned), 0.0f, 0.5f) << "and it stays there";
        }
}

} // namespace

namespace {

// Where the ray through a pixel of the camera meets the robot's own model first (its drawn boxes), if at all.
bool rayMeetsRobot(engine::GameObject& robot, const engine::Ray& ray)
{
    bool met = false;
    std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
        if (met || !o.activeInHierarchy())
            return;
        if (auto r = o.getComponent<engine::MeshRenderer>(); r && r->mesh && r->enabled()) {
            const glm::mat4 toLocal = glm::inverse(r->worldMatrix());
            const glm::vec3 from = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
            const glm::vec3 along = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
            const engine::Bounds& b = r->mesh->bounds();
            float near = 0.0f, far = 1e9f;
            for (int i = 0; i < 3 && near <= far; ++i) {
                if (std::fabs(along[i]) < 1e-9f) {
                    if (from[i] < b.min[i] || from[i] > b.max[i])
                        near = far + 1.0f;
                    continue;
                }
                float t0 = (b.min[i] - from[i]) / along[i], t1 = (b.max[i] - from[i]) / along[i];
                if (t0 > t1)
                    std::swap(t0, t1);
                near = std::max(near, t0);
                far = std::min(far, t1);
            }
            met = near <= far;
        }
        for (auto* child : o.children())
            visit(*child);
    };
    visit(robot);
    return met;
}

// Through the aiming camera, tipped level, up and fully down by the mouse: each of the shop's robots keeps to
// the left of the view, a fifth of its width at most, and clear of the crosshair.
class EveryRobot : public testing::TestWithParam<int> {};

TEST_P(EveryRobot, StandsClearOfItsCrosshairAndToTheSideOfTheAimingView)
{
    Aiming a;
    game::StaticClass::of(*a.rt).characterIndex = GetParam(); // as the shop's confirmation leaves it
    a.start(Form::Robot);
    engine::GameObject& robot = a.object("Player");
    auto& camera = *a.object("Player/FireCam").getComponent<engine::Camera>();
    auto* gun = a.rt->findObjectsOfType<game::bulletInstantiation>().front();
    const glm::vec2 screen(a.rt->service<engine::UiSystem>().screenSize());
    const glm::vec2 mark(static_cast<float>(gun->crosshairImage->width), static_cast<float>(gun->crosshairImage->height));
    const char* tips[] = {"level", "up", "down"};
    for (int tip = 0; tip < 3; ++tip) {
        SCOPED_TRACE(tips[tip]);
        if (tip == 1)
            a.push(Source::Mouse, {0, 30});
        if (tip == 2)
            a.push(Source::Mouse, {0, -60});
        a.frame();
        int covered = 0, samples = 0, x0 = 64, x1 = -1;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x, ++samples) {
                const glm::vec2 at((x + 0.5f) * screen.x / 64, (y + 0.5f) * screen.y / 36);
                const bool robotThere = rayMeetsRobot(robot, camera.screenPointToRay(at, screen));
                covered += robotThere;
                if (robotThere) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
            }
        EXPECT_LT(static_cast<float>(covered) / static_cast<float>(samples), 0.08f) << "of the view is robot";
        if (covered > 0) {
            EXPECT_LE(x1 - x0 + 1, 13) << "of 64 columns across the view hold the robot";
            EXPECT_LE(x1, 27) << "the robot's right edge, in 64 columns, is this far from the crosshair's 32";
        }
        int underMark = 0;
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                underMark += rayMeetsRobot(robot, camera.screenPointToRay(screen * 0.5f + glm::vec2(x, y) * mark * 0.25f, screen));
        EXPECT_EQ(underMark, 0) << "points of the crosshair lie on the robot";
    }
}

std::string robotName(const testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Titan", "Aurum", "Blaze"};
    return names[info.param - 1];
}
INSTANTIATE_TEST_SUITE_P(Aim, EveryRobot, testing::Values(1, 2, 3), robotName);

// A shot flies from the muzzle to the point the crosshair covers, near or further (the sights tipped down by
// the mouse); whatever stands on that line short of it takes the shot instead: down this street of level 1, the
// leg of a tower stands in the slug's way to a gunner 40 m out, though the camera beside it sees past.
TEST(Aim, TheRobotsShotFliesFromTheMuzzleToWhatTheCrosshairCovers)
{
    struct Case {
        const char* label;
        float tipDown;       // the mouse pushed down by this much (Aiming::push)
        const char* blocker; // what stands on the slug's way, if anything
    };
    const Case cases[] = {{"near", 2.5f, nullptr}, {"further", 1.0f, nullptr}, {"behind the tower", 0.0f, "Level1/Tower1/Leg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Aiming a;
        a.start(Form::Robot);
        a.push(Source::Mouse, {0, -c.tipDown});
        engine::GameObject* target = nullptr;
        for (auto* dm : a.rt->findObjectsOfType<game::DamageManager>())
            if (dm->gameObject().compareTag("Enemy") && !target)
                target = &dm->gameObject();
        ASSERT_NE(target, nullptr);
        // Where the crosshair's line comes down to a gunner's chest.
        const engine::Transform& sights = a.object("Player/FireCam").transform();
        const float chest = 2.0f;
        const glm::vec3 covered = sights.position() + sights.forward() * ((sights.position().y - chest) / -sights.forward().y);
        target->transform().setPosition({covered.x, 0.0f, covered.z});
        a.frame(2);
        const glm::vec3 muzzle = a.object("Player/Body/Torso/RightArm/RightForearm/Muzzle").transform().position();
        const engine::GameObject& struck = c.blocker ? a.object(c.blocker) : *target;
        const int hp = target->getComponent<game::DamageManager>()->HP;
        auto* gun = a.rt->findObjectsOfType<game::bulletInstantiation>().front();
        a.rt->input().setKey("F", true);
        a.frame();
        a.rt->input().setKey("F", false);
        engine::GameObject* slug = gun->newBall.tryGet();
        ASSERT_NE(slug, nullptr) << "a shot was fired";
        EXPECT_EQ(hp - target->getComponent<game::DamageManager>()->HP, c.blocker ? 0 : 20) << "what the target takes";
        EXPECT_LT(glm::distance(slug->transform().position(), muzzle), 0.5f) << "the slug leaves the muzzle";
        const glm::vec3 along = glm::normalize(slug->getComponent<engine::Rigidbody>()->velocity());
        const engine::GameObject* first = nullptr;
        for (const auto& hit : a.rt->service<engine::PhysicsWorld>().raycastAll(muzzle, along, 200.0f)) {
            const engine::GameObject* root = hit.gameObject;
            while (root && root->parent())
                root = root->parent();
            if (root != &a.object("Player")) {
                first = hit.gameObject;
                break;
            }
        }
        EXPECT_EQ(first, &struck) << "the slug's line meets " << (first ? first->name() : std::string("nothing")) << " first";
        if (!c.blocker) {
            const glm::vec3 off = covered - muzzle;
            EXPECT_LT(glm::length(off - along * glm::dot(off, along)), 0.7f) << "it passes through the covered point";
        }
    }
}

} // namespace

namespace {

// Turned by the mouse to aim across the street with a block behind, the aiming camera stays on the street
// side of the block's walls, with nothing between it and the robot's shoulder.
TEST(Aim, TheRobotsAimingCameraKeepsOutOfTheWallsBehind)
{
    for (float turn : {15.0f, -15.0f}) { // a quarter turn either way
        Aiming a;
        a.start(Form::Robot);
        a.push(Source::Mouse, {turn, 0});
        a.frame();
        engine::GameObject& robot = a.object("Player");
        const glm::vec3 camera = a.object("Player/FireCam").transform().position();
        const glm::vec3 shoulder = robot.transform().transformPoint({2.25f, 10.0f, 0.0f});
        const glm::vec3 line = camera - shoulder;
        int walls = 0;
        for (const auto& hit : a.rt->service<engine::PhysicsWorld>().raycastAll(shoulder, glm::normalize(line), glm::length(line)))
            walls += !hit.rigidbody && hit.gameObject && !robot.findChild(hit.gameObject->name());
        EXPECT_EQ(walls, 0) << "walls between the robot and its aiming camera, turned " << turn;
        EXPECT_GT(glm::length(line), 3.0f) << "still behind the robot";
    }
}

} // namespace
