// A trigger pair at rest is not looked at again, yet any change of either side ends or starts its touch.
#include <functional>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Trace.h"
#include "tests/support/TriggerLog.h"

using namespace engine;

namespace {

using testing_support::TriggerLog;

// Two balls of 1 m radius whose bounds overlap either way, so the pair stays in the broad phase and only
// the narrow phase tells a touch: centres 1.2 m apart on two axes touch, 1.6 m apart do not.
constexpr glm::vec3 kTouching{1.2f, 1.2f, 0.0f};
constexpr glm::vec3 kApart{1.6f, 1.6f, 0.0f};
constexpr glm::vec3 kNudge = kApart - kTouching;

struct Stage {
    Runtime rt{testing_support::quietOptions()};
    GameObject* zone = nullptr;   // a trigger ball at the origin, on a kinematic body: it meets everything
    GameObject* other = nullptr;  // what it touches or not, under `holder`
    GameObject* holder = nullptr; // at the origin
    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            rt.frame(0.02f);
    }
};

struct Case {
    const char* name;
    // Builds `other` under `holder` at `at`.
    std::function<void(Stage&, glm::vec3 at)> make;
    bool touchingAtFirst;
    std::function<void(Stage&)> change;
};

void staticBall(Stage& s, glm::vec3 at)
{
    s.other = &s.rt.createObject("other", s.holder);
    s.other->transform().setLocalPosition(at);
    s.other->addComponent<SphereCollider>(1.0f);
}

void otherTrigger(Stage& s, glm::vec3 at)
{
    staticBall(s, at);
    s.other->getComponent<SphereCollider>()->setIsTrigger(true);
}

void kinematicBody(Stage& s, glm::vec3 at)
{
    staticBall(s, at);
    s.other->addComponent<Rigidbody>(1.0f).setIsKinematic(true);
}

void sleepingBody(Stage& s, glm::vec3 at)
{
    staticBall(s, at);
    auto& rb = s.other->addComponent<Rigidbody>(1.0f);
    rb.setUseGravity(false);
    rb.sleep();
}

} // namespace

TEST(TriggersAtRest, AnyChangeOfEitherSideIsSeenAfterAQuietSpell)
{
    const Case cases[] = {
        {"a static ball nudged off", staticBall, true, [](Stage& s) { s.other->transform().setPosition(kApart); }},
        {"the zone nudged off", staticBall, true, [](Stage& s) { s.zone->transform().setPosition(-kNudge); }},
        {"the zone shrunk where it stands", staticBall, true,
         [](Stage& s) { s.zone->getComponent<SphereCollider>()->setRadius(0.5f); }},
        {"the zone grown where it stands", staticBall, false,
         [](Stage& s) { s.zone->getComponent<SphereCollider>()->setRadius(1.5f); }},
        {"the ball's centre moved off", staticBall, true,
         [](Stage& s) { s.other->getComponent<SphereCollider>()->setCenter(kNudge); }},
        {"the ball's parent nudged it off", staticBall, true, [](Stage& s) { s.holder->transform().setPosition(kNudge); }},
        {"the ball's parent nudged it in", staticBall, false, [](Stage& s) { s.holder->transform().setPosition(-kNudge); }},
        {"another trigger nudged off", otherTrigger, true, [](Stage& s) { s.other->transform().setPosition(kApart); }},
        {"a kinematic body's parent nudged it off", kinematicBody, true,
         [](Stage& s) { s.holder->transform().setPosition(kNudge); }},
        {"a sleeping body moved by code", sleepingBody, true, [](Stage& s) { s.other->transform().setPosition(kApart); }},
        {"a sleeping body woken and pushed", sleepingBody, true,
         [](Stage& s) { s.other->getComponent<Rigidbody>()->setVelocity(kNudge * 5.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.zone = &s.rt.createObject("zone");
        s.zone->addComponent<SphereCollider>(1.0f).setIsTrigger(true);
        s.zone->addComponent<Rigidbody>(1.0f).setIsKinematic(true);
        auto& log = s.zone->addComponent<TriggerLog>();
        s.holder = &s.rt.createObject("holder");
        c.make(s, c.touchingAtFirst ? kTouching : kApart);
        s.run(10); // long enough for the pair to go quiet
        ASSERT_EQ(log.enters, c.touchingAtFirst ? 1 : 0);
        ASSERT_EQ(log.exits, 0);
        c.change(s);
        s.run(10);
        EXPECT_EQ(log.enters, 1);
        EXPECT_EQ(log.exits, c.touchingAtFirst ? 1 : 0);
    }
}

// A ball near a long turned box: a pair that stands clear is passed over, so each place the ball is
// moved to must still give the touch the shapes say, the turn and the corners included.
TEST(TriggersAtRest, ABallNearATurnedBoxTouchesWhereTheShapesMeet)
{
    // The box is 0.4 x 1 x 8 m, turned 45 degrees about Y; places are given in its own frame, the ball's
    // radius is 0.6 m. Along its length the turned box reaches far from where the unturned one would.
    struct Place {
        const char* name;
        glm::vec3 local;
        bool touches;
    };
    const Place places[] = {
        {"inside, near the end", {0.0f, 0.0f, 3.5f}, true},
        {"past the end", {0.0f, 0.0f, 4.9f}, false},
        {"against the side", {0.7f, 0.0f, 1.0f}, true},  // 0.5 m from the face
        {"off the side", {1.2f, 0.0f, 1.0f}, false},     // 1 m from the face
        {"on top", {0.0f, 1.0f, -2.0f}, true},           // 0.5 m above
        {"at a corner", {0.55f, 0.0f, 4.35f}, true},     // about 0.5 m from the edge
        {"off a corner", {0.8f, 0.0f, 4.6f}, false},     // about 0.85 m from it
    };
    const glm::quat turn = Transform::fromEuler({0, 45, 0});
    const glm::vec3 clear = turn * glm::vec3(1.5f, 0.0f, 0.0f); // 1.3 m from the side, inside the bounds
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        Stage s;
        s.zone = &s.rt.createObject("zone");
        s.zone->transform().setRotation(turn);
        s.zone->addComponent<BoxCollider>(glm::vec3(0.4f, 1.0f, 8.0f)).setIsTrigger(true);
        s.zone->addComponent<Rigidbody>(1.0f).setIsKinematic(true);
        auto& log = s.zone->addComponent<TriggerLog>();
        GameObject& ball = s.rt.createObject("ball");
        ball.transform().setPosition(clear);
        ball.addComponent<SphereCollider>(0.6f);
        s.run(5);
        ASSERT_EQ(log.enters, 0);
        ball.transform().setPosition(turn * p.local);
        s.run(3);
        EXPECT_EQ(log.enters, p.touches ? 1 : 0);
        ball.transform().setPosition(clear);
        s.run(3);
        EXPECT_EQ(log.exits, log.enters) << "a touch ends once the ball is clear again";
    }
}
