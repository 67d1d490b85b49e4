// The helicopter's flight, steering and chase camera in a small scene with a ground plate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "kits/flight/FlightSteering.h"
#include "kits/flight/HeliCamera.h"
#include "kits/flight/HeliFlight.h"
#include "tests/support/Trace.h"

namespace {

// Frame counts in these tests convert at 50 to the second: 150 frames are three seconds.
constexpr float kFrame = 1.0f / 50.0f; // one physics step a frame

// A runtime with a ground plate, a craft hovering at y 20 and a camera chasing it. Tests set
// input, advance frames and then read the craft, rotor or camera through the pointers, which are
// valid only as long as rt lives.
struct Sky {
    Sky()
    {
        auto& ground = rt.createObject("Ground");
        // The plate is 2 thick and centred at -1, which puts its upper face at y 0.
        ground.transform().setPosition({0, -1, 0});
        ground.addComponent<engine::BoxCollider>(glm::vec3(2000, 2, 2000));

        heli = &rt.createObject("Heli");
        heli->transform().setPosition({0, 20, 0});
        heli->addComponent<engine::BoxCollider>(glm::vec3(3, 3, 8), glm::vec3(0, 2, 0));
        heli->addComponent<engine::Rigidbody>(500.0f);
        heli->addComponent<kits::FlightSteering>();
        flight = &heli->addComponent<kits::HeliFlight>();
        rotor = &rt.createObject("Rotor", heli);
        flight->rotor = rotor;

        camera = &rt.createObject("HeliCam");
        lens = &camera->addComponent<engine::Camera>();
        chase = &camera->addComponent<kits::HeliCamera>();
        chase->target = heli;
        // One frame runs before any test looks, so the camera has already taken its place behind
        // the craft.
        frame();
    }
    // Both axes are set together and stay held over later frames, so stick(0, 1) also ends an
    // earlier turn.
    void stick(float h, float v)
    {
        rt.input().setAxis("Horizontal", h);
        rt.input().setAxis("Vertical", v);
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    glm::vec3 pos() const { return heli->transform().position(); }

    engine::Runtime rt{testing_support::quietOptions()};
    engine::GameObject* heli = nullptr;
    engine::GameObject* rotor = nullptr;
    engine::GameObject* camera = nullptr;
    engine::Camera* lens = nullptr;
    kits::HeliFlight* flight = nullptr;
    kits::HeliCamera* chase = nullptr;
};

// In three seconds of free fall under normal gravity the craft would be on the ground after about
// two, so staying within a centimetre shows that the flight holds it up.
TEST(HeliFlight, HoversInPlaceWhenLetGo)
{
    Sky s;
    s.frame(150);
    EXPECT_NEAR(s.pos().x, 0.0f, 0.01f);
    EXPECT_NEAR(s.pos().y, 20.0f, 0.01f);
    EXPECT_NEAR(s.pos().z, 0.0f, 0.01f);
}

// Each control moves the craft its own way and no other.
TEST(HeliFlight, EachControlMovesItsOwnWay)
{
    struct Case {
        const char* name;
        float h, v;
        const char* button; // held named button, or null
        // The sign is multiplied into the motion: going back, a z change of -5 times -1 gives 5,
        // which passes the 2 m minimum. A 0 allows only 5 cm of drift.
        glm::vec3 direction; // expected sign of the motion on each axis (0: none)
        float headingSign;
    } cases[] = {
        {"ahead", 0, 1, nullptr, {0, 0, 1}, 0},
        {"back", 0, -1, nullptr, {0, 0, -1}, 0},
        {"climb", 0, 0, "Ascend", {0, 1, 0}, 0},
        {"sink", 0, 0, "Descend", {0, -1, 0}, 0},
        {"turn right", 1, 0, nullptr, {0, 0, 0}, 1},
        {"turn left", -1, 0, nullptr, {0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no held button or remaining speed leaks into the next.
        Sky s;
        s.stick(c.h, c.v);
        if (c.button)
            s.rt.input().setButton(c.button, true, "test");
        s.frame(50);
        glm::vec3 moved = s.pos() - glm::vec3(0, 20, 0);
        for (int axis = 0; axis < 3; ++axis) {
            if (c.direction[axis] == 0)
                EXPECT_NEAR(moved[axis], 0.0f, 0.05f) << "axis " << axis;
            else
                EXPECT_GT(moved[axis] * c.direction[axis], 2.0f) << "axis " << axis;
        }
        if (c.headingSign == 0)
            EXPECT_NEAR(s.flight->heading(), 0.0f, 0.01f);
        else
            EXPECT_GT(s.flight->heading() * c.headingSign, 40.0f);
    }
}

TEST(HeliFlight, ReachesTopSpeedAndFliesWhereItFaces)
{
    Sky s;
    s.stick(1, 0);
    // Degrees over degrees per second give seconds, and dividing by kFrame gives frames: a
    // turnRate of 60 would need 1.5 s, about 75 frames. The cast drops a fraction of a frame,
    // which the 2 degree tolerance absorbs.
    s.frame(static_cast<int>(90.0f / s.flight->turnRate / kFrame)); // a quarter turn: now facing +X
    EXPECT_NEAR(s.flight->heading(), 90.0f, 2.0f);
    s.stick(0, 1);
    s.frame(200);
    auto rb = s.heli->getComponent<engine::Rigidbody>();
    EXPECT_NEAR(rb->velocity().x, s.flight->maxSpeed, 0.5f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 0.5f);
    // Leaning nose down into the run, but never past its limit.
    glm::vec3 up = s.heli->transform().rotation() * glm::vec3(0, 1, 0);
    // The angle between the craft's own up and the world's. Rounding can push up.y slightly past
    // 1, where acos would return NaN, hence the clamp.
    float lean = glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    EXPECT_GT(lean, s.flight->maxPitch * 0.5f);
    EXPECT_LT(lean, s.flight->maxPitch + 0.5f);
}

TEST(HeliFlight, StopsClimbingAtTheCeiling)
{
    Sky s;
    // Only 10 m above the start, so the six seconds of climbing are spent mostly held at the
    // limit, and the two bounds check that it neither overshoots nor drops away.
    s.flight->ceiling = 30.0f;
    s.rt.input().setButton("Ascend", true, "test");
    s.frame(300);
    EXPECT_LT(s.pos().y, 31.0f);
    EXPECT_GT(s.pos().y, 29.0f);
}

// Flown straight at the edge of its area, it stops there and slides along it; back in is free at once.
TEST(HeliFlight, HoldsToItsBoundaryAndSlidesAlongIt)
{
    Sky s;
    s.flight->boundsMin = {-40.0f, 0.0f, -40.0f};
    s.flight->boundsMax = {40.0f, 0.0f, 40.0f};
    s.stick(0, 1);
    s.frame(300);
    EXPECT_LT(s.pos().z, 41.0f);
    EXPECT_GT(s.pos().z, 39.0f);
    s.stick(0, -1); // backing away from it
    // One second of backing off must gain more than 3 m, so the edge may not hold the craft when
    // it steers inward.
    s.frame(50);
    EXPECT_LT(s.pos().z, 36.0f);

    Sky slanted;
    // Only x is limited in practice, as 1e9 is out of reach in z. Heading 45 degrees, the craft
    // meets x = 30 at about z = 30; passing z = 60 is possible only if the motion along the edge
    // goes on.
    slanted.flight->boundsMax = {30.0f, 0.0f, 1e9f};
    slanted.stick(1, 0);
    slanted.frame(static_cast<int>(45.0f / slanted.flight->turnRate / kFrame)); // heading half right
    slanted.stick(0, 1);
    slanted.frame(300);
    EXPECT_LT(slanted.pos().x, 31.0f);
    EXPECT_GT(slanted.pos().z, 60.0f) << "along the edge, not stuck on it";
}

TEST(HeliFlight, SinkingSettlesOnTheGroundAndClimbsOffAgain)
{
    Sky s;
    s.rt.input().setButton("Descend", true, "test");
    s.frame(300);
    EXPECT_NEAR(s.pos().y + 2.0f - 1.5f, 0.0f, 0.1f); // the box (centre 2 up, 3 tall) rests on the plate at y 0
    EXPECT_NEAR(s.pos().x, 0.0f, 0.1f);
    // Descend has to be let go first, because the two buttons held together cancel out and the
    // craft would stay down.
    s.rt.input().setButton("Descend", false, "test");
    s.rt.input().setButton("Ascend", true, "test");
    s.frame(100);
    EXPECT_GT(s.pos().y, 10.0f);
}

TEST(HeliFlight, NothingMovesWhileTimeIsStopped)
{
    Sky s;
    s.stick(1, 1);
    // Gets the craft, rotor and camera moving first, so that stopping time has something to
    // freeze.
    s.frame(20);
    s.rt.time().setTimeScale(0.0f);
    glm::vec3 p = s.pos();
    // The local rotation is taken because the rotor is a child of the craft, whose own turning
    // would change the world rotation even with a still rotor.
    glm::quat rotor = s.rotor->transform().localRotation();
    glm::vec3 cam = s.camera->transform().position();
    s.frame(30);
    EXPECT_EQ(s.pos(), p);
    EXPECT_EQ(s.rotor->transform().localRotation(), rotor);
    EXPECT_EQ(s.camera->transform().position(), cam);
    s.rt.time().setTimeScale(1.0f);
    s.frame(5);
    EXPECT_NE(s.pos(), p);
    EXPECT_NE(s.rotor->transform().localRotation(), rotor);
}

// command() reflects the input at the moment of the call, so no frame is run between setting the
// stick and reading it. Small deflections give exactly 0, yet full tilt still reaches exactly 1 in
// size.
TEST(FlightSteering, IgnoresStickWobbleAndKeepsFullTilt)
{
    Sky s;
    auto steer = s.heli->getComponent<kits::FlightSteering>();
    s.stick(0.05f, -0.08f);
    EXPECT_EQ(steer->command().turn, 0.0f);
    EXPECT_EQ(steer->command().forward, 0.0f);
    s.stick(-1.0f, 1.0f);
    EXPECT_FLOAT_EQ(steer->command().turn, -1.0f);
    EXPECT_FLOAT_EQ(steer->command().forward, 1.0f);
    // Both climb buttons at once cancel out.
    s.rt.input().setButton("Ascend", true, "test");
    s.rt.input().setButton("Descend", true, "test");
    EXPECT_EQ(steer->command().lift, 0.0f);
}

TEST(HeliCamera, DrawsOnlyWhileTheCraftIsShownAndSitsBehindIt)
{
    Sky s;
    EXPECT_TRUE(s.lens->enabled());
    glm::vec3 cam = s.camera->transform().position();
    // The craft starts at z 0 facing +Z, so right behind it means a z of minus the distance.
    EXPECT_NEAR(cam.z, -s.chase->distance, 0.01f);
    EXPECT_NEAR(cam.y, 20.0f + s.chase->height, 0.01f);
    // Looks at the craft.
    glm::vec3 toHeli = glm::normalize(s.pos() - cam);
    // A dot product above 0.99 allows about 8 degrees between the line of sight and the direction
    // to the craft.
    EXPECT_GT(glm::dot(s.camera->transform().forward(), toHeli), 0.99f);

    s.heli->setActive(false);
    s.frame();
    EXPECT_FALSE(s.lens->enabled());
    // Shown again far away: the camera is right behind it at once.
    s.heli->transform().setPosition({300, 40, 300});
    s.heli->setActive(true);
    s.frame();
    EXPECT_TRUE(s.lens->enabled());
    // The straight line to a camera set back by distance and raised by height is never longer than
    // their sum. The craft has jumped over 400 m, so a camera gliding after it would fail after
    // this single frame.
    EXPECT_LT(glm::distance(s.camera->transform().position(), s.pos()), s.chase->distance + s.chase->height + 1.0f);
}

} // namespace
