// The physics service against real Bullet: falling, resting, triggers, queries, forces, characters, repeatability.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// Frame length handed to the runtime, in seconds: 50 frames make one second. The tests that call
// `frame` or `move` themselves count in these steps too, so changing it changes how far things
// fall or travel before each check.
constexpr float kStep = 0.02f;

// Counts contact callbacks and keeps the last collision seen.
class ContactLog : public Behaviour<ContactLog> {
public:
    // Component that turns callbacks into numbers a test can compare. It must sit on the object
    // the callbacks are sent to, which for child colliders is the object holding the Rigidbody.
    static constexpr std::string_view className = "ContactLog";
    void OnCollisionEnter(const Collision& c) override
    {
        ++enters;
        last = c;
        // The other side's object may be null, so "?" is stored rather than dereferencing it.
        // Collision and trigger enters both append to `others`, so a test that mixes the two kinds
        // sees one list in order of arrival.
        others.push_back(c.gameObject ? c.gameObject->name() : "?");
    }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider& other) override
    {
        ++triggerEnters;
        others.push_back(other.gameObject().name());
        // The name is recorded first because the object is given up here, from inside the callback
        // that reported it. This makes the world cope with a collider going away while it is still
        // handing out events.
        if (destroyOnTrigger)
            runtime().destroy(other.gameObject());
    }
    void OnTriggerExit(Collider& other) override
    {
        ++triggerExits;
        exitedFrom.push_back(other.gameObject().name());
    }
    int enters = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    bool destroyOnTrigger = false;
    // Keeps the pointers of the collision as well as its numbers, so compare `last.collider` and
    // `last.rigidbody` only while the other object still exists.
    Collision last;
    std::vector<std::string> others, exitedFrom;
};

// One runtime with its physics world, new for each test or case, so nothing carries over between
// them. `rt` must stay declared before `world`: members are initialised in declaration order and
// the reference is fetched from the runtime.
struct Scene {
    Runtime rt{testing_support::quietOptions()};
    PhysicsWorld& world = rt.service<PhysicsWorld>();

    // `size` is the full edge length, not half of it: a box of 1 centred at y = 0.5 stands on y =
    // 0. A mass of zero, the default, leaves the Rigidbody out, which makes the box part of the
    // static world; such a box has no Rigidbody to fetch.
    GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, float mass = 0.0f)
    {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>(size);
        if (mass > 0.0f)
            o.addComponent<Rigidbody>(mass);
        return o;
    }
    // Same rule as for `box`: without a positive mass the ball is static and stays where it is
    // put.
    GameObject& sphere(const std::string& name, glm::vec3 pos, float radius, float mass = 0.0f)
    {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>(radius);
        if (mass > 0.0f)
            o.addComponent<Rigidbody>(mass);
        return o;
    }
    // The slab is 1 thick and centred at -0.5, so its top is y = 0 and resting heights below are
    // simply half an object's height. It reaches from -20 to 20 in x and z; anything beyond that
    // has no floor.
    GameObject& ground() { return box("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    void run(float seconds)
    {
        // Adding a half rounds to the nearest frame. The division is done in floats, and a
        // quotient a hair under 50 would otherwise be cut to 49 frames. For example, 0.1 s gives 5
        // frames.
        int frames = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i)
            rt.frame(kStep);
    }
};

} // namespace

// Each shape is dropped from a centre height of 6 in a scene of its own, and must be seen falling,
// then lying still at its own half height, then asleep.
TEST(PhysicsBodies, FallAndComeToRestOnTheGround)
{
    struct Case {
        const char* shape;
        // Height of the centre at rest: the radius for the ball, half the edge for the box, and
        // half the full height for the capsule, whose 2.0 includes its round ends.
        float restY;
    };
    for (Case c : {Case{"sphere", 0.5f}, Case{"box", 0.5f}, Case{"capsule", 1.0f}}) {
        SCOPED_TRACE(c.shape);
        Scene s;
        s.ground();
        GameObject& o = s.rt.createObject(c.shape);
        o.transform().setPosition({0, 6, 0});
        if (std::string(c.shape) == "sphere")
            o.addComponent<SphereCollider>(0.5f);
        else if (std::string(c.shape) == "box")
            o.addComponent<BoxCollider>(glm::vec3(1.0f));
        else
            o.addComponent<CapsuleCollider>(0.3f, 2.0f);
        auto& rb = o.addComponent<Rigidbody>(1.0f);
        s.run(1.0f);
        // Checked midway so that a body that never moved, or was placed at its resting height at
        // once, cannot pass on the final height alone.
        EXPECT_LT(o.transform().position().y, 4.0f) << "it falls";
        s.run(4.0f);
        EXPECT_NEAR(o.transform().position().y, c.restY, 0.03f);
        EXPECT_NEAR(o.transform().position().x, 0.0f, 0.01f);
        EXPECT_LT(glm::length(rb.velocity()), 0.05f);
        // Low speed alone is not enough: the body must really have been put to sleep, which is
        // what lets a settled scene stop costing work.
        EXPECT_TRUE(rb.isSleeping());
    }
}

TEST(PhysicsBodies, MoreRestingContactsThanTheContactPoolHoldsAllHoldUp)
{
    // 35 x 35 balls each touching the ground: more contacts than the world keeps ready-made.
    Scene s;
    // Wider than the usual ground because the balls run from -35 to 33 on both axes, and this slab
    // reaches 40 each way.
    s.box("ground", {0, -0.5f, 0}, {80, 1, 80});
    std::vector<GameObject*> balls;
    // Centres are 2 apart and the balls 1 across, so no ball touches another and each has to be
    // held by its own contact with the ground. That makes 1225 balls, let fall by 0.1.
    for (int x = 0; x < 35; ++x)
        for (int z = 0; z < 35; ++z)
            balls.push_back(&s.sphere("ball", {-35.0f + 2.0f * x, 0.6f, -35.0f + 2.0f * z}, 0.5f, 1.0f));
    s.run(1.5f);
    // Counts balls within 3 cm of resting height, each comparison adding 0 or 1. A ball whose
    // contact was lost would sink through and be missing from the count, so the total must match
    // exactly.
    int resting = 0;
    for (GameObject* b : balls)
        resting += std::abs(b->transform().position().y - 0.5f) < 0.03f;
    EXPECT_EQ(resting, static_cast<int>(balls.size()));
}

// The parent has a Rigidbody but no collider; its shape comes entirely from two child boxes. The
// test follows this both ways: the children are carried by the body, and their contacts are
// reported on the parent.
TEST(PhysicsBodies, ChildCollidersMoveWithTheParentBodyAndReportToIt)
{
    Scene s;
    s.ground();
    GameObject& bell = s.rt.createObject("dumbbell");
    bell.transform().setPosition({0, 4, 0});
    for (float x : {-1.0f, 1.0f}) {
        GameObject& end = s.rt.createObject("end", &bell);
        end.transform().setLocalPosition({x, 0, 0});
        end.addComponent<BoxCollider>(glm::vec3(0.5f));
    }
    // Added after the children, so the body has to gather colliders that are already there.
    auto& rb = bell.addComponent<Rigidbody>(2.0f);
    auto& log = bell.addComponent<ContactLog>();
    s.run(4.0f);
    auto ends = bell.getComponentsInChildren<BoxCollider>();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0]->attachedRigidbody(), &rb);
    // The ends are 0.5 cubes level with the parent's origin, so the parent comes to rest 0.25 up.
    // The next check asks a child collider for its own bounds, which must have followed the body
    // down to y = 0.
    EXPECT_NEAR(bell.transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(ends[1]->bounds().min.y, 0.0f, 0.03f);
    EXPECT_GE(log.enters, 2) << "each end touching the ground reports to the body's object";
    EXPECT_EQ(log.others.front(), "ground");
}

// A body is built from the colliders below it that have no nearer body of their own, and falls
// apart into standing colliders when its Rigidbody goes.
TEST(PhysicsBodies, PartsBelongToTheNearestBodyAndStandAloneWhenItGoes)
{
    Scene s;
    s.ground();
    GameObject& cart = s.rt.createObject("cart");
    cart.transform().setPosition({0, 4, 0});
    std::vector<BoxCollider*> wheels;
    // The wheels are 0.5 wide and centred 1 to either side, which leaves a gap from -0.75 to 0.75.
    // The rider, 0.5 wide and centred over it, can drop through without touching them.
    for (float x : {-1.0f, 1.0f}) {
        GameObject& wheel = s.rt.createObject(x < 0 ? "wheelL" : "wheelR", &cart);
        wheel.transform().setLocalPosition({x, 0, 0});
        wheels.push_back(&wheel.addComponent<BoxCollider>(glm::vec3(0.5f)));
    }
    GameObject& rider = s.rt.createObject("rider", &cart);
    rider.transform().setLocalPosition({0, 1.5f, 0});
    rider.addComponent<BoxCollider>(glm::vec3(0.5f));
    // The rider gets its body before the cart does. The cart's body, added next, must therefore
    // pass over a descendant's collider that already has a nearer body.
    auto& riderBody = rider.addComponent<Rigidbody>(1.0f);
    auto& cartBody = cart.addComponent<Rigidbody>(2.0f);
    s.run(3.0f);
    EXPECT_EQ(s.world.bodyCount(), 3u) << "ground, cart, rider";
    EXPECT_EQ(wheels[0]->attachedRigidbody(), &cartBody);
    EXPECT_EQ(rider.getComponent<BoxCollider>()->attachedRigidbody(), &riderBody);
    EXPECT_NEAR(cart.transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(rider.transform().position().y, 0.25f, 0.03f) << "falls through the gap between the wheels";

    // Only the Rigidbody component is destroyed; the cart object and its wheels remain. The body
    // count goes from 3 to 4 because one compound body is replaced by one standing collider for
    // each wheel.
    s.rt.destroy(cartBody);
    s.run(0.1f);
    EXPECT_EQ(s.world.bodyCount(), 4u) << "ground, two standing wheels, rider";
    // Taken after the body has gone and used twice: to aim the ray straight down at the wheel, and
    // as the exact place it must still have a second later.
    glm::vec3 wheelAt = wheels[0]->transform().position();
    auto hit = s.world.raycast(wheelAt + glm::vec3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "wheelL");
    // Switching a standing collider off must take its body out of the world, so the count falls
    // back to 3.
    wheels[1]->setEnabled(false);
    s.run(1.0f);
    EXPECT_EQ(s.world.bodyCount(), 3u);
    // Exact equality is intended: the step does not move a standing collider, so not even rounding
    // may change its position.
    EXPECT_EQ(wheels[0]->transform().position(), wheelAt) << "standing, not falling";
}

// The ball is left to settle before it is moved, so the body has a resting state of its own that
// could win over the Transform. Both the Transform and the Rigidbody must report the new place
// after a few frames.
TEST(PhysicsBodies, TransformMovedByCodeTeleportsTheBody)
{
    Scene s;
    s.ground();
    GameObject& ball = s.sphere("ball", {0, 0.5f, 0}, 0.5f, 1.0f);
    s.run(1.0f);
    ball.transform().setPosition({10, 0.5f, 3});
    s.run(0.1f);
    EXPECT_NEAR(ball.transform().position().x, 10.0f, 0.01f);
    EXPECT_NEAR(ball.getComponent<Rigidbody>()->position().z, 3.0f, 0.01f);
}

TEST(PhysicsBodies, NothingMovesWhileTimeIsStopped)
{
    Scene s;
    s.ground();
    GameObject& ball = s.sphere("ball", {0, 5, 0}, 0.5f, 1.0f);
    // A sideways velocity is set before time stops, so the test shows two things: it has no effect
    // during the 100 stopped frames, and it is still there afterwards. At 3 m/s the last 0.2 s
    // covers about 0.6, well over the 0.3 asked for.
    ball.getComponent<Rigidbody>()->setVelocity({3, 0, 0});
    s.rt.time().setTimeScale(0.0f);
    s.run(2.0f);
    EXPECT_EQ(ball.transform().position(), glm::vec3(0, 5, 0));
    s.rt.time().setTimeScale(1.0f);
    s.run(0.2f);
    EXPECT_GT(ball.transform().position().x, 0.3f);
    EXPECT_LT(ball.transform().position().y, 5.0f);
}

// The boxes at 2, 5 and 12 have their near faces 1.5, 4.5 and 11.5 from the blast, whose radius is
// 10. The final ratio, 0.85 / 0.55 or about 1.55, also tells how distance is measured: from the
// centres it would be 0.8 / 0.5 = 1.6, which is outside the tolerance.
TEST(PhysicsBodies, ExplosionPushesAwayAndUpStrongerWhenNearerAndNothingBeyondItsRadius)
{
    Scene s;
    s.ground();
    std::vector<Rigidbody*> bodies;
    for (float x : {2.0f, 5.0f, 12.0f})
        bodies.push_back(&*s.box(std::string("b").append(std::to_string(int(x))), {x, 0.5f, 0}, glm::vec3(1.0f), 1.0f)
                               .getComponent<Rigidbody>());
    Rigidbody& behind = *s.box("behind", {-3, 0.5f, 0}, glm::vec3(1.0f), 1.0f).getComponent<Rigidbody>();
    // Lets the boxes settle first, so that what is left of their motion does not blur the
    // comparison of the velocities the blast gives them.
    s.run(0.5f);
    // The far box is compared with its own velocity from just before the blast, not with zero, so
    // a tiny leftover from settling does not matter.
    glm::vec3 farBefore = bodies[2]->velocity();
    for (Rigidbody* rb : bodies)
        rb->addExplosionForce(20.0f, {0, 0.5f, 0}, 10.0f, 1.0f, ForceMode::Impulse);
    behind.addExplosionForce(20.0f, {0, 0.5f, 0}, 10.0f, 1.0f, ForceMode::Impulse);
    // Read with no frame in between: the impulse has to show in the velocity at once, before
    // gravity, friction or contacts can alter it.
    glm::vec3 near = bodies[0]->velocity(), mid = bodies[1]->velocity(), far = bodies[2]->velocity();
    EXPECT_GT(near.x, mid.x);
    EXPECT_GT(mid.x, 0.0f);
    EXPECT_GT(near.y, 0.0f) << "thrown up as well as out";
    EXPECT_GT(mid.y, 0.0f);
    EXPECT_EQ(far, farBefore) << "beyond the radius";
    EXPECT_LT(behind.velocity().x, 0.0f);
    // Falloff is linear in the distance to the nearest surface: 1.5 m and 4.5 m of 10.
    EXPECT_NEAR(glm::length(near) / glm::length(mid), (1.0f - 0.15f) / (1.0f - 0.45f), 0.02f);
}

// The plinth stands on the ground for the whole test, yet neither may hear of it. Once a dynamic
// ball lands on the plinth, both the ball and the plinth are told, each seeing the other, and the
// ground still hears nothing.
TEST(PhysicsBodies, KinematicBodyHearsFromDynamicOnesNotFromTheStaticGround)
{
    Scene s;
    s.ground();
    GameObject& plinth = s.box("plinth", {0, 0.5f, 0}, glm::vec3(2.0f, 1.0f, 2.0f), 1.0f);
    plinth.getComponent<Rigidbody>()->setIsKinematic(true);
    auto& plinthLog = plinth.addComponent<ContactLog>();
    auto& groundLog = s.rt.find("ground")->addComponent<ContactLog>();
    s.run(0.5f);
    // Both logs must be empty before the ball exists; otherwise a later count of 1 could be the
    // ground's contact rather than the ball's.
    EXPECT_EQ(plinthLog.enters, 0);
    EXPECT_EQ(groundLog.enters, 0);

    GameObject& ball = s.sphere("ball", {0, 3, 0}, 0.5f, 1.0f);
    auto& ballLog = ball.addComponent<ContactLog>();
    s.run(1.5f);
    // The plinth's top is at y = 1 and the ball's radius is 0.5, hence 1.5.
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.03f) << "rests on the kinematic plinth";
    EXPECT_EQ(plinthLog.enters, 1);
    EXPECT_EQ(plinthLog.others, std::vector<std::string>{"ball"});
    EXPECT_EQ(groundLog.enters, 0);
    ASSERT_EQ(ballLog.enters, 1);
    // Each side's record names the other party, so the ball's log holds the plinth's collider and
    // body. The normal is turned to suit the listener: up for the ball, down for the plinth.
    EXPECT_EQ(ballLog.last.collider, &*plinth.getComponent<BoxCollider>());
    EXPECT_EQ(ballLog.last.rigidbody, &*plinth.getComponent<Rigidbody>());
    ASSERT_FALSE(ballLog.last.contacts.empty());
    EXPECT_GT(ballLog.last.contacts[0].normal.y, 0.9f) << "from the plinth towards the ball";
    EXPECT_LT(plinthLog.last.contacts[0].normal.y, -0.9f);
    // The velocity is the other's minus one's own. The ball moves down and the plinth stands
    // still, so y comes out positive for the ball.
    EXPECT_GT(ballLog.last.relativeVelocity.y, 3.0f) << "seen from the falling ball, the plinth comes up at it";
    EXPECT_GT(ballLog.last.impulse.y, 0.0f);

    // Lifting the ball away ends the contact, once.
    ball.transform().setPosition({0, 8, 0});
    // Short on purpose: in 5 frames the ball falls only a little from height 8, so it cannot land
    // again and add a second contact.
    s.run(0.1f);
    EXPECT_EQ(ballLog.exits, 1);
    EXPECT_EQ(plinthLog.exits, 1);
}

// Two equal balls fall on the same ground and only one is paired with it as ignored. The second
// shows that the ground still holds whatever is not in the pair.
TEST(PhysicsBodies, IgnoredPairPassesThrough)
{
    Scene s;
    GameObject& ground = s.ground();
    GameObject& ghost = s.sphere("ghost", {0, 2, 0}, 0.5f, 1.0f);
    GameObject& solid = s.sphere("solid", {3, 2, 0}, 0.5f, 1.0f);
    s.world.ignoreCollision(*ghost.getComponent<SphereCollider>(), *ground.getComponent<BoxCollider>());
    s.run(2.0f);
    EXPECT_LT(ghost.transform().position().y, -3.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.03f);
}

// Layer 3 stops meeting the ground's layer 0 and later meets it again. A floater resting in a
// trigger, both on layer 3, watches for side effects: its stay must not be ended or begun anew by
// changes to another pair of layers.
TEST(PhysicsBodies, IgnoredLayersPassThroughUntilTheyMeetAgain)
{
    Scene s;
    s.ground();
    GameObject& ghost = s.sphere("ghost", {0, 2, 0}, 0.5f, 1.0f);
    ghost.setLayer(3);
    GameObject& zone = s.box("zone", {6, 2, 0}, glm::vec3(2.0f));
    zone.setLayer(3);
    zone.getComponent<BoxCollider>()->setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& floater = s.sphere("floater", {6, 2, 0}, 0.5f, 1.0f);
    floater.setLayer(3);
    // Without gravity the floater stays at the zone's centre, so any exit could come only from the
    // layer changes.
    floater.getComponent<Rigidbody>()->setUseGravity(false);
    s.run(0.1f);
    ASSERT_EQ(zoneLog.triggerEnters, 1);

    s.world.ignoreLayerCollision(3, 0);
    s.world.ignoreLayerCollision(0, 3); // asked again, either way round: nothing else changes
    // The pair (3, 3) already collides, so this call asks for what is already so. It must leave
    // the floater's stay alone.
    s.world.ignoreLayerCollision(3, 3, false);
    EXPECT_FALSE(s.world.layersCollide(0, 3));
    s.run(1.0f);
    EXPECT_LT(ghost.transform().position().y, -1.0f) << "the ground no longer holds it";
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.triggerExits, 0) << "a stay on a layer pair left as it was goes on";

    s.world.ignoreLayerCollision(3, 0, false);
    EXPECT_TRUE(s.world.layersCollide(3, 0));
    // The ghost is far below the ground and still falling. It has to be lifted back, and its speed
    // cleared as well, since setting a position does not stand in for stopping the body; it then
    // repeats a plain drop from height 2.
    ghost.transform().setPosition({0, 2, 0});
    ghost.getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    s.run(2.0f);
    EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.03f);
}

// The zone reaches from x = -1 to 1 and the ball's radius is 0.5, so at 5 m/s the ball touches it
// after about 0.7 s, is clear after 1.3 s, and ends near x = 5. The many frames spent inside must
// add no further events.
TEST(PhysicsTriggers, ReportEnterAndExitOnceEach)
{
    Scene s;
    GameObject& zone = s.box("zone", {0, 2, 0}, glm::vec3(2.0f));
    zone.getComponent<BoxCollider>()->setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& ball = s.sphere("ball", {-5, 2, 0}, 0.5f, 1.0f);
    auto& rb = *ball.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({5, 0, 0});
    auto& ballLog = ball.addComponent<ContactLog>();
    s.run(2.0f);
    EXPECT_GT(ball.transform().position().x, 4.0f) << "a trigger does not stop anything";
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.triggerExits, 1);
    EXPECT_EQ(ballLog.triggerEnters, 1);
    EXPECT_EQ(ballLog.triggerExits, 1);
    // Trigger contacts must not arrive as collisions too, on either side.
    EXPECT_EQ(zoneLog.enters + ballLog.enters, 0);
}

// A stay can end in ways other than moving out. Disabling the collider gives an exit; destroying
// the object ends the stay without one, whether a handler does it during the enter or the test
// does it later.
TEST(PhysicsTriggers, LeavingTheWorldEndsTheStayWithoutTouchingFreedMemory)
{
    Scene s;
    GameObject& zone = s.box("zone", {0, 0, 0}, glm::vec3(4.0f));
    zone.getComponent<BoxCollider>()->setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    // The return type is written out because a lambda would otherwise deduce a plain GameObject
    // and return a copy instead of the runtime's own object.
    auto floater = [&](const char* name) -> GameObject& {
        GameObject& o = s.sphere(name, {0, 0, 0}, 0.5f, 1.0f);
        o.getComponent<Rigidbody>()->setUseGravity(false);
        return o;
    };
    GameObject& a = floater("a");
    s.run(0.1f);
    ASSERT_EQ(zoneLog.triggerEnters, 1);
    a.getComponent<SphereCollider>()->setEnabled(false);
    s.run(0.1f);
    EXPECT_EQ(zoneLog.exitedFrom, std::vector<std::string>{"a"}) << "a disabled collider leaves";
    a.getComponent<SphereCollider>()->setEnabled(true);
    s.run(0.1f);
    // Switching the collider on again inside the zone counts as a new entry, so the total becomes
    // 2 although the ball never moved.
    EXPECT_EQ(zoneLog.triggerEnters, 2);

    // A handler destroys what enters; its stay ends without an exit and without a crash.
    zoneLog.destroyOnTrigger = true;
    // Only "b" is new: "a" is already inside and gives no further enter, so the handler destroys
    // "b" alone and the total becomes 3.
    floater("b");
    s.run(0.2f);
    EXPECT_EQ(zoneLog.triggerEnters, 3);
    EXPECT_FALSE(s.rt.find("b"));
    EXPECT_EQ(zoneLog.exitedFrom, std::vector<std::string>{"a"});
    // This one goes outside any callback. The exit count must stay at the 1 from the earlier
    // disabling.
    s.rt.destroy(a);
    s.run(0.2f);
    EXPECT_EQ(zoneLog.triggerExits, 1);
}

TEST(PhysicsQueries, RayHitsTheFirstColliderAndIgnoresTriggers)
{
    Scene s;
    s.box("veil", {2, 0, 0}, glm::vec3(1.0f)).getComponent<BoxCollider>()->setIsTrigger(true);
    GameObject& first = s.box("first", {5, 0, 0}, glm::vec3(1.0f));
    GameObject& second = s.box("second", {8, 0, 0}, glm::vec3(1.0f));
    Physics physics(s.rt);

    // The direction is given with length 2 on purpose. The distance must still come back as 4.5,
    // the way to the near face of the box at 5, so it is measured in world units and not in
    // multiples of the direction.
    auto hit = physics.raycast({0, 0, 0}, {2, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &first);
    EXPECT_EQ(hit->collider, &*first.getComponent<BoxCollider>());
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);

    auto veil = physics.raycast({0, 0, 0}, {1, 0, 0}, 100.0f, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(veil);
    EXPECT_EQ(veil->gameObject->name(), "veil");
    // The first solid face is at 4.5, so a reach of 4.0 ends before it; the trigger in between, at
    // 1.5, must not count as a hit.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {1, 0, 0}, 4.0f)) << "short of the first";

    second.setLayer(2);
    first.setLayer(1);
    // The mask leaves in layer 2 alone, so the ray passes through the nearer box on layer 1 and
    // reports the one behind it.
    auto masked = physics.raycast({0, 0, 0}, {1, 0, 0}, 100.0f, layerBit(2));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->gameObject, &second);

    // Results come nearest first and, by default, cover all layers but no triggers, so the veil is
    // missing from the list.
    auto all = physics.raycastAll({0, 0, 0}, {1, 0, 0}, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject, &first);
    EXPECT_EQ(all[1].gameObject, &second);
    EXPECT_NEAR(all[1].distance, 7.5f, 1e-3f);
}

// A ball swept along a line meets what a ray down its middle passes by, and stops a radius short of it.
TEST(PhysicsQueries, SphereCastMeetsWhatLiesWithinItsRadiusOfTheLine)
{
    Scene s;
    GameObject& across = s.box("across", {10, 0, 0}, glm::vec3(1.0f));   // on the line: near face at 9.5
    GameObject& beside = s.box("beside", {5, 1.2f, 0}, glm::vec3(1.0f));  // 0.7 off the line
    s.box("clear", {5, 3.0f, 0}, glm::vec3(1.0f));                         // 2.5 off: the ball passes
    Physics physics(s.rt);
    auto ray = physics.raycastAll({0, 0, 0}, {1, 0, 0}, 20.0f);
    ASSERT_EQ(ray.size(), 1u);
    EXPECT_EQ(ray[0].gameObject, &across);

    // The direction again has length 2, and the distances must not depend on it. The box beside
    // the line is met first, at about 3.8, where the ball's rounded side reaches its lower edge.
    auto ball = physics.sphereCastAll({0, 0, 0}, 1.0f, {2, 0, 0}, 20.0f);
    ASSERT_EQ(ball.size(), 2u);
    EXPECT_EQ(ball[0].gameObject, &beside);
    EXPECT_EQ(ball[1].gameObject, &across);
    EXPECT_NEAR(ball[1].distance, 8.5f, 0.05f) << "the centre stops a radius before the face";
    // After 3.0 the ball's centre is still short of the 3.8 at which it would touch the nearer
    // box, so nothing is found although its front has reached x = 4.
    EXPECT_TRUE(physics.sphereCastAll({0, 0, 0}, 1.0f, {1, 0, 0}, 3.0f).empty()) << "short of both";
    EXPECT_TRUE(physics.sphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0}, 3.0f).empty());
}

// A sweep that leaves out what a Rigidbody moves still meets the static world beyond it, even when it starts
// inside such a body.
TEST(PhysicsQueries, SphereCastCanLeaveOutWhatRigidbodiesMove)
{
    Scene s;
    GameObject& inside = s.box("inside", {0, 0, 0}, glm::vec3(2.0f), 1.0f); // the ball starts within it
    GameObject& mover = s.box("mover", {4, 0, 0}, glm::vec3(1.0f), 1.0f);
    GameObject& wall = s.box("wall", {8, 0, 0}, glm::vec3(1.0f));
    s.world.setGravity(glm::vec3(0.0f));
    Physics physics(s.rt);
    // Keeps the order of the hits and does not sort, so the comparisons check nearest first as
    // well as which objects were met.
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<const GameObject*> out;
        for (const auto& h : hits)
            out.push_back(h.gameObject);
        return out;
    };
    EXPECT_EQ(names(physics.sphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0}, 20.0f)),
              (std::vector<const GameObject*>{&inside, &mover, &wall}));
    // With bodies left out, the wall's face at 7.5 less the radius of 0.5 gives 7.0. A sweep that
    // stopped at its starting overlap, or at the mover, would never reach it.
    auto statics = physics.sphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0}, 20.0f, kAllLayers, QueryTriggers::Ignore,
                                         QueryRigidbodies::Ignore);
    EXPECT_EQ(names(statics), (std::vector<const GameObject*>{&wall}));
    ASSERT_FALSE(statics.empty());
    EXPECT_NEAR(statics[0].distance, 7.0f, 0.05f);
}

// Shapes are placed just inside and just outside a unit sphere, so a test on bounding boxes alone
// would report too many. The turned box checks that rotation is taken into account: its nearest
// corner is about 1.15 away.
TEST(PhysicsQueries, OverlapSphereFindsExactlyTheShapesInside)
{
    Scene s;
    // Unit query sphere at the origin.
    s.box("faceInside", {1.4f, 0, 0}, glm::vec3(1.0f));                     // near face at 0.9
    s.sphere("ballCornerOutside", {0.9f, 0.9f, 0.9f}, 0.3f);               // bounds overlap, shape 1.26 away
    s.box("boxCornerOutside", {1.3f, 1.3f, 0}, glm::vec3(1.0f));           // nearest corner 1.13 away
    GameObject& turned = s.box("turnedOutside", {1.3f, -1.3f, 0}, glm::vec3(1.0f)); // turned, corner still away
    turned.transform().setEulerAngles({0, 0, 10});
    GameObject& cap = s.rt.createObject("capsuleInside");
    cap.transform().setPosition({0, 0, 1.2f});
    cap.addComponent<CapsuleCollider>(0.3f, 3.0f, 0);                      // along x, 0.9 away
    s.sphere("far", {5, 0, 0}, 1.0f);
    // The zone and the hidden box both lie within reach, at 0.7. They are there to be left out by
    // the trigger rule and by the layer mask, and to turn up once those are lifted.
    s.box("zone", {0, 0, -1.2f}, glm::vec3(1.0f)).getComponent<BoxCollider>()->setIsTrigger(true);
    s.box("hidden", {0, -1.2f, 0}, glm::vec3(1.0f)).setLayer(5);
    GameObject& moving = s.sphere("movingInside", {-1.2f, 0, 0}, 0.5f, 1.0f);
    moving.getComponent<Rigidbody>()->setUseGravity(false);

    Physics physics(s.rt);
    // Sorted by name because the order of an overlap's results is not part of what is tested.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.0f, ~layerBit(5))),
              (std::vector<std::string>{"capsuleInside", "faceInside", "movingInside"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.0f, kAllLayers, QueryTriggers::Collide)),
              (std::vector<std::string>{"capsuleInside", "faceInside", "hidden", "movingInside", "zone"}));
    // The form that fills a buffer given by the caller. Four shapes match here, triggers being
    // ignored, but there is room for two, so it must stop at the buffer's end and return the
    // number stored, not the number found.
    Collider* two[2] = {};
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.0f, std::span<Collider*>(two), kAllLayers), 2u);
}

TEST(PhysicsQueries, MeshColliderIsHitAndOverlapped)
{
    Scene s;
    GameObject& floor = s.rt.createObject("floor");
    // Two triangles form a 10 x 10 square at y = 0. Their corners are ordered so that the cross
    // product of the edges points up, the side from which the ray, the spheres and the ball
    // arrive.
    floor.addComponent<MeshCollider>(std::vector<glm::vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                     std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
    Physics physics(s.rt);
    auto hit = physics.raycast({1, 3, 1}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    // The sheet has no thickness, so the edge of the overlap lies exactly one radius above it: 0.9
    // touches and 1.1 does not.
    EXPECT_EQ(physics.overlapSphere({0, 0.9f, 0}, 1.0f).size(), 1u);
    EXPECT_EQ(physics.overlapSphere({0, 1.1f, 0}, 1.0f).size(), 0u);
    GameObject& ball = s.sphere("ball", {0, 3, 0}, 0.5f, 1.0f);
    s.run(3.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

namespace {

class Walker : public Behaviour<Walker> {
public:
    static constexpr std::string_view className = "Walker";
    explicit Walker(glm::vec3 speed) : speed(speed) {}
    // Moves once in each fixed step and needs a CharacterController on the same object. The speed
    // it passes is horizontal in these tests; coming down to the ground is left to `simpleMove`.
    void FixedUpdate() override { getComponent<CharacterController>()->simpleMove(speed); }
    glm::vec3 speed;
};

} // namespace

// The step bounds again only the bodies it moves; whatever code or a walk places is bounded where it is placed.
// Each kind must be found by a ray where it now is, and no longer where it was.
TEST(PhysicsQueries, EveryKindOfBodyIsFoundWhereItNowIs)
{
    // The functions are plain pointers, which works because the lambdas in the table capture
    // nothing; whatever they need must come through the Scene or the object passed in.
    struct Case {
        const char* what;
        GameObject& (*make)(Scene&); // stands in the ray's way at z = 0, 1 m up
        void (*move)(Scene&, GameObject&);
        // Rays skip triggers unless told otherwise, so the trigger's case has to ask for them or
        // it would never be found, even where it stands.
        QueryTriggers triggers;
    };
    const Case cases[] = {
        {"a crate the step carried along",
         [](Scene& s) -> GameObject& {
             GameObject& o = s.box("it", {0, 1, 0}, glm::vec3(1.0f), 1.0f);
             // Without gravity the crate stays at the ray's height of 1 while its velocity carries
             // it along z.
             o.getComponent<Rigidbody>()->setUseGravity(false);
             return o;
         },
         [](Scene& s, GameObject& o) {
             o.getComponent<Rigidbody>()->setVelocity({0, 0, 5});
             s.run(1.0f);
         },
         QueryTriggers::Ignore},
        {"a kinematic platform moved by its body",
         [](Scene& s) -> GameObject& {
             GameObject& o = s.box("it", {0, 1, 0}, glm::vec3(1.0f), 1.0f);
             o.getComponent<Rigidbody>()->setIsKinematic(true);
             return o;
         },
         [](Scene& s, GameObject& o) {
             // Asks the body, not the Transform, to move; the frames that follow carry the
             // platform there and bring the Transform along.
             o.getComponent<Rigidbody>()->movePosition({0, 1, 5});
             s.run(0.1f);
         },
         QueryTriggers::Ignore},
        {"a wall moved by its Transform", [](Scene& s) -> GameObject& { return s.box("it", {0, 1, 0}, glm::vec3(1.0f)); },
         [](Scene& s, GameObject& o) {
             o.transform().setPosition({0, 1, 5});
             s.run(0.1f);
         },
         QueryTriggers::Ignore},
        {"a trigger moved by its Transform",
         [](Scene& s) -> GameObject& {
             GameObject& o = s.box("it", {0, 1, 0}, glm::vec3(1.0f));
             o.getComponent<BoxCollider>()->setIsTrigger(true);
             return o;
         },
         [](Scene& s, GameObject& o) {
             o.transform().setPosition({0, 1, 5});
             s.run(0.1f);
         },
         QueryTriggers::Collide},
        {"a walker that walked",
         [](Scene& s) -> GameObject& {
             GameObject& o = s.rt.createObject("it");
             o.transform().setPosition({0, 1.01f, 0});
             o.addComponent<CharacterController>(0.5f, 2.0f);
             return o;
         },
         [](Scene& s, GameObject& o) {
             // Ten moves of 0.5 make the 5 m the other kinds travel too. Each is followed by a
             // frame, so steps run between the moves and must not put an older place back.
             for (int i = 0; i < 10; ++i) {
                 o.getComponent<CharacterController>()->move({0, -0.01f, 0.5f});
                 s.rt.frame(kStep);
             }
         },
         QueryTriggers::Ignore},
    };
    for (const Case& c : cases) {
        Scene s;
        s.ground();
        GameObject& it = c.make(s);
        s.run(0.1f);
        Physics physics(s.rt);
        // First proves that the object is found where it starts. Without this, the final check
        // that nothing is left there could pass because the ray never met it at all.
        auto before = physics.raycast({-10, 1, 0}, {1, 0, 0}, 20.0f, kAllLayers, c.triggers);
        ASSERT_TRUE(before) << c.what;
        EXPECT_EQ(&before->collider->gameObject(), &it) << c.what;
        c.move(s, it);
        // The second ray is aimed at where the Transform says the object is, since the ways of
        // moving do not all end at exactly z = 5. Requiring more than 4 makes sure the 1 m wide
        // shape is clear of the first ray.
        float z = it.transform().position().z;
        EXPECT_GT(z, 4.0f) << c.what;
        auto there = physics.raycast({-10, 1, z}, {1, 0, 0}, 20.0f, kAllLayers, c.triggers);
        ASSERT_TRUE(there) << c.what << ": not found where it went";
        EXPECT_EQ(&there->collider->gameObject(), &it) << c.what;
        // Every shape in the table is 1 across, by edge or by diameter, so its near side is at x =
        // -0.5 whichever kind it is.
        EXPECT_NEAR(there->point.x, -0.5f, 0.1f) << c.what;
        EXPECT_FALSE(physics.raycast({-10, 1, 0}, {1, 0, 0}, 20.0f, kAllLayers, c.triggers)) << c.what << ": still where it was";
    }
}

TEST(PhysicsCharacter, SimpleMoveWalksOnTheGroundWithoutFallingThrough)
{
    Scene s;
    s.ground();
    GameObject& hero = s.rt.createObject("hero");
    hero.transform().setPosition({0, 3, 0});
    // The centre is raised by 1, half the height of 2, which puts the object's origin at the feet:
    // y = 0 means standing on the ground. Tests that give no offset have the origin 1 above the
    // feet instead.
    auto& cc = hero.addComponent<CharacterController>(0.5f, 2.0f, glm::vec3(0, 1, 0));
    hero.addComponent<Walker>(glm::vec3(0, 0, 2));
    s.run(3.0f);
    EXPECT_NEAR(hero.transform().position().y, 0.0f, 0.01f) << "feet on the ground";
    EXPECT_TRUE(cc.isGrounded());
    // Three seconds at 2 m/s would be 6 m; the lower bound leaves room for the time spent coming
    // down from height 3.
    EXPECT_GT(hero.transform().position().z, 4.0f);
    EXPECT_NEAR(cc.velocity().z, 2.0f, 0.05f);
    // Seen by queries as a capsule.
    auto hit = Physics(s.rt).raycast({0, 1, 10}, {0, 0, -1}, 20.0f);
    // The ray comes from ahead at chest height. The hit's collider is the controller itself, as it
    // needs no separate collider component to be seen.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cc);
}

TEST(PhysicsCharacter, SlidesAlongAWallItWalksInto)
{
    Scene s;
    s.ground();
    // The wall is 40 long, so the walker cannot reach its end in the 6 m it slides along z.
    s.box("wall", {2.05f, 1, 0}, {0.1f, 2, 40}); // face at x = 2
    GameObject& hero = s.rt.createObject("hero");
    hero.transform().setPosition({0, 1.01f, 0});
    auto& cc = hero.addComponent<CharacterController>(0.5f, 2.0f);
    // Gathers the flags of all the moves, since one move alone need not report both the wall and
    // the ground.
    uint32_t seen = 0;
    // No frame runs here: each `move` acts at once. In all, 6 m are asked for along x and along z;
    // the wall stops x at its face less the radius, 2 - 0.5 = 1.5, while z must keep nearly all of
    // its share.
    for (int i = 0; i < 60; ++i)
        seen |= cc.move(glm::vec3(0.1f, -0.01f, 0.1f));
    glm::vec3 p = hero.transform().position();
    EXPECT_LE(p.x, 1.5f + 0.01f) << "stopped by the wall";
    EXPECT_GT(p.x, 1.45f) << "pressed against it";
    EXPECT_GT(p.z, 5.5f) << "slid along it";
    EXPECT_NEAR(p.y, 1.0f, 0.01f);
    EXPECT_TRUE(seen & kCollidedSides);
    EXPECT_TRUE(seen & kCollidedBelow);
}

TEST(PhysicsCharacter, PushesALooseBox)
{
    Scene s;
    s.ground();
    GameObject& crate = s.box("crate", {0, 0.5f, 2}, glm::vec3(1.0f), 1.0f);
    GameObject& hero = s.rt.createObject("hero");
    hero.transform().setPosition({0, 1.0f, 0});
    // The capsule's lower end is 0.95 below the origin, so from y = 1.0 it starts 5 cm above the
    // ground.
    hero.addComponent<CharacterController>(0.4f, 1.8f, glm::vec3(0, -0.05f, 0));
    hero.addComponent<Walker>(glm::vec3(0, 0, 3));
    s.run(2.0f);
    // The crate started at z = 2, so it must have been shoved at least half a metre. The walker
    // staying behind it shows that it pushed and did not pass through.
    EXPECT_GT(crate.transform().position().z, 2.5f);
    EXPECT_LT(hero.transform().position().z, crate.transform().position().z);
}

namespace {

// The origin is the middle of a capsule 2 high, so the 1.01 used by callers puts the feet 1 cm
// above the ground.
CharacterController& addWalker(Scene& s, const char* name, glm::vec3 at)
{
    GameObject& o = s.rt.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<CharacterController>(0.5f, 2.0f);
}

} // namespace

// A walker's move finds what it may touch in cells kept between moves: whatever changed since its last
// move (built, moved by code, walked in, taken away) must be met, or missed, as it is now.
TEST(PhysicsCharacter, MeetsTheWorldAsItIsSinceItsLastMove)
{
    // Every obstacle has its near side at x = 2 on the walker's line, whether box or walker.
    // Radius 0.5 then gives one answer for all the blocked cases, 1.5, and the free ones cover the
    // full 4.
    struct Case {
        const char* what;
        void (*before)(Scene&);                // the world at the first move
        void (*change)(Scene&, GameObject&);   // after it (the walker given)
        // False where the obstacle itself arrives by `move`: the walker must meet it with no frame
        // run in between to pass the news on.
        bool step;                             // a frame runs between the change and the walk
        bool blocked;
    };
    const Case cases[] = {
        {"a wall built after", nullptr, [](Scene& s, GameObject&) { s.box("wall", {2.5f, 1, 0}, {1, 2, 1}); }, true, true},
        {"a wall moved in by its Transform", [](Scene& s) { s.box("wall", {2.5f, 1, 30}, {1, 2, 1}); },
         [](Scene& s, GameObject&) { s.rt.find("wall").get()->transform().setPosition({2.5f, 1, 0}); }, true, true},
        {"a crate put in the way by code", [](Scene& s) { s.box("crate", {2.5f, 0.5f, 15}, glm::vec3(1.0f), 1.0f); },
         [](Scene& s, GameObject&) { s.rt.find("crate").get()->transform().setPosition({2.5f, 0.5f, 0}); }, true, true},
        {"a walker put in the way by code", [](Scene& s) { addWalker(s, "other", {15, 1.01f, 15}); },
         [](Scene& s, GameObject&) { s.rt.find("other").get()->transform().setPosition({2.5f, 1.01f, 0}); }, true, true},
        {"a walker that walked into the way", [](Scene& s) { addWalker(s, "other", {2.5f, 1.01f, 18}); },
         [](Scene& s, GameObject&) {
             // 36 moves of 0.5 cover the 18 m from z = 18 to the walker's line at z = 0.
             for (int i = 0; i < 36; ++i)
                 s.rt.find("other").get()->getComponent<CharacterController>()->move({0, 0, -0.5f});
         },
         false, true},
        {"a walker met past the ground's edge", [](Scene& s) { addWalker(s, "other", {0, 1.01f, 3}); },
         [](Scene& s, GameObject& hero) {
             // 160 moves of 0.5 take both walkers 80 m along x, far beyond the ground's edge at
             // 20. The moves have no downward part and no frame runs, so both keep their height.
             // They stay 3 m apart until the last move puts the other one 2.5 ahead on the same
             // line.
             for (int i = 0; i < 160; ++i) {
                 hero.getComponent<CharacterController>()->move({0.5f, 0, 0});
                 s.rt.find("other").get()->getComponent<CharacterController>()->move({0.5f, 0, 0});
             }
             s.rt.find("other").get()->getComponent<CharacterController>()->move({2.5f, 0, -3});
         },
         false, true},
        {"a wide moving platform", nullptr,
         [](Scene& s, GameObject&) {
             // The box is 30 long in z, much longer than the other obstacles, and is met at its
             // middle, far from either end. It starts as a static box and becomes kinematic only
             // when the body is added.
             GameObject& p = s.box("platform", {2.5f, 1, 0}, {1, 2, 30});
             p.addComponent<Rigidbody>(1.0f).setIsKinematic(true);
         },
         true, true},
        {"a wall taken away", [](Scene& s) { s.box("wall", {2.5f, 1, 0}, {1, 2, 1}); },
         [](Scene& s, GameObject&) { s.rt.destroy(*s.rt.find("wall").get()); }, true, false},
        {"a wall switched off", [](Scene& s) { s.box("wall", {2.5f, 1, 0}, {1, 2, 1}); },
         [](Scene& s, GameObject&) { s.rt.find("wall").get()->getComponent<BoxCollider>()->setEnabled(false); }, true,
         false},
        {"a wall switched off and on again", [](Scene& s) { s.box("wall", {2.5f, 1, 0}, {1, 2, 1}); },
         [](Scene& s, GameObject&) {
             auto* wall = s.rt.find("wall").get()->getComponent<BoxCollider>().get();
             wall->setEnabled(false);
             // The frame in between lets the world see the wall switched off; otherwise the two
             // changes could cancel out before anything noticed them.
             s.rt.frame(kStep);
             wall->setEnabled(true);
         },
         true, true},
        // The grid follows what each step moved, not a rebuild: a body's last place stands after it sleeps.
        {"a crate the step dropped into the way", [](Scene& s) { s.box("crate", {2.5f, 4.0f, 0}, glm::vec3(1.0f), 1.0f); },
         [](Scene& s, GameObject&) { s.run(1.0f); }, true, true},
        {"a crate that landed in the way and fell asleep",
         [](Scene& s) { s.box("crate", {2.5f, 4.0f, 0}, glm::vec3(1.0f), 1.0f); },
         [](Scene& s, GameObject&) {
             s.run(5.0f);
             // Confirms that the case tests what its name says: the crate must really be asleep
             // before the walk begins.
             EXPECT_TRUE(s.rt.find("crate").get()->getComponent<Rigidbody>()->isSleeping());
         },
         true, true},
        {"a crate the step carried out of the way",
         [](Scene& s) {
             // Gravity is off so the crate is not pressed on the ground and slowed by friction; at
             // 10 m/s it is about 10 m away after the second.
             s.box("crate", {2.5f, 0.5f, 0}, glm::vec3(1.0f), 1.0f).getComponent<Rigidbody>()->setUseGravity(false);
         },
         [](Scene& s, GameObject&) {
             s.rt.find("crate").get()->getComponent<Rigidbody>()->setVelocity({0, 0, 10});
             s.run(1.0f);
         },
         true, false},
        {"a wall among a hundred built after", nullptr,
         [](Scene& s, GameObject&) {
             // A hundred thin posts along z = -15, well off the walker's path, are built before
             // the wall that matters, so that wall comes at the end of a long list of changes.
             for (int i = 0; i < 100; ++i)
                 s.box("far", {-15.0f + 0.3f * i, 1, -15}, {0.2f, 2, 0.2f});
             s.box("wall", {2.5f, 1, 0}, {1, 2, 1});
         },
         true, true},
    };
    for (const Case& c : cases) {
        Scene s;
        s.ground();
        if (c.before)
            c.before(s);
        CharacterController& hero = addWalker(s, "hero", {0, 1.01f, 0});
        s.rt.frame(kStep);
        // The first move is what makes the walker gather its surroundings, so it has to come
        // before the change. Without it there would be nothing out of date to be caught by.
        hero.move({0, -0.01f, 0});
        c.change(s, hero.gameObject());
        if (c.step)
            s.rt.frame(kStep);
        // Measured from after the change, because one case carries the walker 80 m away before the
        // walk starts.
        float start = hero.transform().position().x;
        // No frame runs during these moves, so a loose crate cannot be shoved along by the step
        // and blocks just like a wall.
        for (int i = 0; i < 40; ++i)
            hero.move({0.1f, 0, 0});
        float went = hero.transform().position().x - start;
        if (c.blocked)
            EXPECT_NEAR(went, 1.5f, 0.02f) << c.what;
        else
            EXPECT_NEAR(went, 4.0f, 0.01f) << c.what;
    }
}

// A walker passes through what its layer, or a pair told to ignore each other, leaves out, and is stopped by
// everything else, however much else is left out elsewhere.
TEST(PhysicsCharacter, WalksThroughOnlyWhatItsLayerOrAnIgnoredPairLeavesOut)
{
    struct Case {
        const char* what;
        void (*setUp)(Scene&, GameObject& hero, GameObject& wall);
        bool through;
    };
    // The cases come in pairs: a rule that covers the walker and the wall, then one of the same
    // kind that involves only one of them. This catches a walker that ignores too much as soon as
    // any rule exists.
    const Case cases[] = {
        {"nothing left out", [](Scene&, GameObject&, GameObject&) {}, false},
        {"its layer ignores the wall's", [](Scene& s, GameObject& hero, GameObject& wall) {
             hero.setLayer(2);
             wall.setLayer(3);
             s.world.ignoreLayerCollision(2, 3);
         }, true},
        {"two other layers ignore each other", [](Scene& s, GameObject& hero, GameObject& wall) {
             hero.setLayer(2);
             wall.setLayer(3);
             // The rule names the walker's own layer but pairs it with 4, while the wall is on 3,
             // so the wall must still stop it.
             s.world.ignoreLayerCollision(2, 4);
         }, false},
        {"it and the wall ignore each other", [](Scene& s, GameObject& hero, GameObject& wall) {
             s.world.ignoreCollision(*hero.getComponent<CharacterController>(), *wall.getComponent<BoxCollider>());
         }, true},
        {"another pair ignores each other", [](Scene& s, GameObject&, GameObject& wall) {
             GameObject& other = s.box("other", {-10, 1, 10}, glm::vec3(1.0f));
             s.world.ignoreCollision(*other.getComponent<BoxCollider>(), *wall.getComponent<BoxCollider>());
         }, false},
    };
    for (const Case& c : cases) {
        Scene s;
        s.ground();
        GameObject& wall = s.box("wall", {2.5f, 1, 0}, {1, 2, 1}); // face at x = 2
        CharacterController& hero = addWalker(s, "hero", {0, 1.01f, 0});
        c.setUp(s, hero.gameObject(), wall);
        s.rt.frame(kStep);
        for (int i = 0; i < 40; ++i)
            hero.move({0.1f, -0.01f, 0});
        // The wall fills x from 2 to 3, so a walker that reaches 4.0 has come out on the far side
        // and is not merely stuck inside.
        EXPECT_NEAR(hero.transform().position().x, c.through ? 4.0f : 1.5f, 0.02f) << c.what;
    }
}

// What a walker may touch is kept round it between moves: a wall well past that room, met only after a long walk
// in small moves, stops it all the same; so does one built beside it on the way.
TEST(PhysicsCharacter, LongWalkInSmallMovesMeetsWhatLiesAhead)
{
    // Run twice: once with the wall standing from the start, and once with it built during the
    // walk. The stopping place must be the same.
    for (bool builtOnTheWay : {false, true}) {
        Scene s;
        s.ground();
        if (!builtOnTheWay)
            s.box("wall", {12.5f, 1, 0}, {1, 2, 4}); // face at x = 12
        CharacterController& hero = addWalker(s, "hero", {0, 1.01f, 0});
        s.rt.frame(kStep);
        // 300 moves of 0.05 ask for 15 m, so the wall's face at 12 ends the walk at 11.5. No frame
        // runs in the loop: the wall built at move 100, when the walker is near x = 5, must be
        // noticed by `move` itself.
        for (int i = 0; i < 300; ++i) {
            if (builtOnTheWay && i == 100)
                s.box("wall", {12.5f, 1, 0}, {1, 2, 4});
            hero.move({0.05f, -0.01f, 0});
        }
        EXPECT_NEAR(hero.transform().position().x, 11.5f, 0.02f) << (builtOnTheWay ? "built on the way" : "there all along");
    }
}

namespace {

// Builds and runs the whole scene from nothing, so two calls share no objects. The boxes overlap
// and tumble, which lets a tiny difference early on grow into a visible one by the end.
std::vector<glm::vec3> pileAfter(int steps)
{
    Scene s;
    s.ground();
    // Takes its numbers from the scene's own runtime, so the pile is the same twice only if each
    // new runtime starts the same sequence.
    Random& random = s.rt.random();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 30; ++i) {
        // Inside braces the draws are evaluated from left to right, so x, y and z take their
        // numbers in a fixed order. Adding or moving a draw changes every box that follows.
        GameObject& b = s.box("b", {random.range(-2.0f, 2.0f), random.range(1.0f, 8.0f), random.range(-2.0f, 2.0f)},
                              glm::vec3(1.0f), 1.0f);
        b.transform().setEulerAngles({random.range(0.0f, 360.0f), random.range(0.0f, 360.0f), 0});
        boxes.push_back(&b);
    }
    for (int i = 0; i < steps; ++i)
        s.rt.frame(kStep);
    std::vector<glm::vec3> out;
    for (GameObject* b : boxes)
        out.push_back(b->transform().position());
    return out;
}

} // namespace

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalPositions)
{
    auto a = pileAfter(200);
    auto b = pileAfter(200);
    // Must stop the test on a mismatch, since the byte comparison below reads the same length from
    // both lists.
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes, not values within a tolerance: a difference in the last bit of one
    // coordinate fails, as would 0 against -0, which `==` calls equal.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)), 0);
    // Guards against an empty success: if all boxes ended at one and the same place, the two runs
    // would agree and prove nothing.
    EXPECT_NE(a[0], a[1]);
}
