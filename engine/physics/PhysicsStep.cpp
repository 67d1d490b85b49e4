// The physics step: Transforms into Bullet, one step, poses back out, and the contacts reported as messages.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "engine/physics/backend/BulletWorld.h"

namespace engine {

using namespace physics_detail;

// --- stepping --------------------------------------------------------------------------------

namespace {

// The pose is set in all three places that hold it, so that none keeps the old one and pulls the
// body back or smears the jump over a step. A dynamic body is also woken: asleep, it would hang
// where it was put, and fixedStep would not write it back.
void teleport(Body& b, const btTransform& pose)
{
    b.object->setWorldTransform(pose);
    b.object->setInterpolationWorldTransform(pose);
    b.motion.pose = pose;
    if (b.rigid)
        b.rigid->activate(true);
}

// Takes the pose from the Bullet object into the Transform. The version is read after both
// setters, so that the next syncTransforms does not take this write for a move made by the game.
void writeBack(Body& b)
{
    Transform& t = b.owner->transform();
    const btTransform& pose = b.object->getWorldTransform();
    t.setPosition(gl(pose.getOrigin()));
    t.setRotation(gl(pose.getRotation()));
    b.syncedVersion = t.version();
}

} // namespace

void PhysicsWorld::syncTransforms()
{
    flush();
    auto& w = *impl_;
    // Hundreds of bodies, each with its object elsewhere in memory: both fetched ahead.
    constexpr size_t kAhead = 16;
    const size_t count = w.bodies.size();
    for (size_t i = 0; i < count; ++i) {
        // Two stages: the Body is requested 32 places ahead, so that it has probably arrived when,
        // 16 places ahead, its owner pointer is followed to request the Transform.
        if (i + 2 * kAhead < count)
            __builtin_prefetch(w.bodies[i + 2 * kAhead].get());
        if (i + kAhead < count)
            __builtin_prefetch(reinterpret_cast<const char*>(&w.bodies[i + kAhead]->owner->transform()) + 56);
        Body& b = *w.bodies[i];
        Transform& t = b.owner->transform();
        uint32_t v = t.version();
        // A physics move of the rotation must not undo a move of the position made through the
        // Transform in the same step (a walker turning while it walks), and the other way round.
        auto merged = [&](const btTransform& base) {
            // Only the requested halves replace the base. With movesRotation alone set and a
            // Transform just moved to x = 3, the result keeps x = 3 and takes its rotation from
            // moveTarget.
            btTransform pose = base;
            if (b.movesPosition)
                pose.setOrigin(b.moveTarget.getOrigin());
            if (b.movesRotation)
                pose.setRotation(b.moveTarget.getRotation());
            // The request is used up here, so a second call would return its base unchanged.
            b.movesPosition = b.movesRotation = false;
            return pose;
        };
        switch (b.kind) {
        case BodyKind::Dynamic:
            if (b.hasMoveTarget) {
                b.hasMoveTarget = false;
                // The base is the Transform if the game changed it since the last sync, otherwise
                // the pose Bullet simulated. The merged result can differ from the Transform,
                // hence the write back straight after.
                teleport(b, merged(v != b.syncedVersion ? poseOf(t) : b.object->getWorldTransform()));
                writeBack(b);
                w.solids.movingChanged();
            } else if (v != b.syncedVersion) {
                teleport(b, poseOf(t));
                b.syncedVersion = v;
                w.solids.movingChanged();
            }
            break;
        case BodyKind::Kinematic:
            // Bullet derives the push velocity from the pose change over the step.
            if (b.hasMoveTarget)
                b.moveTarget = merged(v != b.syncedVersion ? poseOf(t) : b.motion.pose);
            // The pose goes to the motion state and not to the object, so that the step still sees
            // the old pose to measure from. hasMoveTarget stays set until fixedStep has written
            // the pose back; a further sync before that starts from motion.pose, which already
            // holds the target.
            b.motion.pose = b.hasMoveTarget ? b.moveTarget : (v != b.syncedVersion ? poseOf(t) : b.motion.pose);
            b.syncedVersion = v;
            break;
        case BodyKind::Static:
        case BodyKind::Trigger:
        case BodyKind::Character:
            if (v != b.syncedVersion) {
                Collider& c = *b.parts[0];
                ShapeDesc d = c.shape();
                // These kinds are placed from the collider's own shape and pose, with the
                // capsule's turn applied last, in local space.
                b.object->setWorldTransform(colliderPose(c, d) * btTransform(capsuleTurn(d)));
                // Setting the transform leaves the broadphase box at the old place, so it is
                // updated by hand.
                w.world.updateSingleAabb(b.object.get());
                b.syncedVersion = v;
                w.gridMoved(b);
            }
            break;
        }
    }
}

// The order matters: game moves go in first, velocities are saved before the solver changes them,
// and contacts are delivered last, so that handlers find the Transforms already at their new
// poses.
void PhysicsWorld::fixedStep(float dt)
{
    auto& w = *impl_;
    syncTransforms();
    for (auto& bp : w.bodies)
        if (bp->rigid)
            bp->preStepVelocity = bp->rigid->getLinearVelocity();
    // Emptied first, so that the list holds only what this step re-bounded.
    w.world.rebounded.clear();
    // With zero sub-steps Bullet advances by the whole dt at once and carries no remainder into
    // the next call.
    w.world.stepSimulation(dt, 0, dt);
    // Only what the step re-bounded moved in the grid; rebuilding it all was most of its cost.
    for (btCollisionObject* o : w.world.rebounded)
        if (Body* b = bodyOf(o))
            w.solids.moved(*b);
    for (auto& bp : w.bodies) {
        Body& b = *bp;
        // A sleeping body has not moved, so its Transform is left alone and its version stays as
        // synced.
        if (b.kind == BodyKind::Dynamic && b.object->isActive())
            writeBack(b);
        else if (b.kind == BodyKind::Kinematic && b.hasMoveTarget) {
            // Only a requested move needs writing back; a kinematic body driven through its
            // Transform already has its pose there.
            b.hasMoveTarget = false;
            writeBack(b);
        }
    }
    deliverContacts();
}

// --- contacts --------------------------------------------------------------------------------

namespace {

struct Touch {
    uint64_t key;
    Collider* a; // lower id
    Collider* b;
    // Borrowed from the dispatcher, so it is read only while events are being built, before any
    // handler runs.
    const btPersistentManifold* manifold;
    bool aIsBody0;
    uint32_t order; // as found, so that equal keys keep it
};

// Nearer than this counts as touching; Bullet keeps points a little apart for a smooth rest.
constexpr btScalar kTouchDistance = 0.01f;

struct Event {
    bool enter;
    bool trigger;
    Ref<Collider> self, other;
    Collision collision;
};

// With before set, a dynamic body gives its speed from ahead of the step, since the solver has
// already changed the current one. Other rigid bodies give their current velocity, and a body
// without a rigid part counts as still.
glm::vec3 velocityOf(const Body* b, bool before)
{
    if (!b || !b->rigid)
        return glm::vec3(0.0f);
    return gl(before && b->kind == BodyKind::Dynamic ? b->preStepVelocity : b->rigid->getLinearVelocity());
}

// The pair as `self` sees it, from every manifold between the two.
Collision describe(const std::vector<Touch>& touches, size_t first, size_t last, Collider& self, Collider& other,
                   const Body* sb, const Body* ob)
{
    Collision col;
    col.collider = &other;
    col.gameObject = &other.gameObject();
    col.rigidbody = ob && ob->rigidbody && ob->kind != BodyKind::Trigger ? ob->rigidbody : other.attachedRigidbody();
    // The other's velocity as seen from self: moving at 5 along x into a still wall gives -5.
    col.relativeVelocity = velocityOf(ob, true) - velocityOf(sb, true);
    glm::vec3 impulse(0.0f);
    for (size_t i = first; i < last; ++i) {
        const Touch& t = touches[i];
        const btPersistentManifold& m = *t.manifold;
        // True also when both tests fail: if self is b and a is not body 0, then b is body 0.
        bool selfIsBody0 = (t.a == &self) == t.aIsBody0;
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            if (p.getDistance() > kTouchDistance)
                continue;
            // A manifold joins two whole bodies, so its points may belong to other parts of them;
            // those are left to their own pair.
            Collider* c0 = bodyOf(m.getBody0())->partFor(p.m_index0);
            Collider* c1 = bodyOf(m.getBody1())->partFor(p.m_index1);
            if ((selfIsBody0 ? c0 : c1) != &self || (selfIsBody0 ? c1 : c0) != &other)
                continue;
            // Bullet's normal points at body 0.
            glm::vec3 n = gl(p.m_normalWorldOnB) * (selfIsBody0 ? 1.0f : -1.0f);
            // The point on self's own surface; with the normal pointing at self, the summed
            // impulse is the push self received.
            glm::vec3 at = gl(selfIsBody0 ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
            col.contacts.push_back({at, n, p.getDistance()});
            impulse += n * p.getAppliedImpulse();
        }
    }
    col.impulse = impulse;
    return col;
}

} // namespace

void PhysicsWorld::deliverContacts()
{
    auto& w = *impl_;
    std::vector<Touch> touches;
    int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        Body* b0 = bodyOf(m->getBody0());
        Body* b1 = bodyOf(m->getBody1());
        if (!b0 || !b1)
            continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouchDistance)
                continue;
            Collider* c0 = b0->partFor(p.m_index0);
            Collider* c1 = b1->partFor(p.m_index1);
            if (!c0 || !c1 || c0 == c1 || !hears(*c0, *c1))
                continue;
            bool zeroFirst = c0->physicsId() < c1->physicsId();
            Collider* a = zeroFirst ? c0 : c1;
            Collider* b = zeroFirst ? c1 : c0;
            // The lower id fills the upper half, so ids 3 and 7 give (3 << 32) | 7 whichever body
            // Bullet lists first.
            uint64_t key = (static_cast<uint64_t>(a->physicsId()) << 32) | b->physicsId();
            if (!touches.empty() && touches.back().key == key && touches.back().manifold == m)
                continue;
            touches.push_back({key, a, b, m, zeroFirst, static_cast<uint32_t>(touches.size())});
        }
    }
    // The order a stable sort would give, without its buffer.
    std::sort(touches.begin(), touches.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key || (x.key == y.key && x.order < y.order); });

    std::vector<Event> events;
    // Filled in rising key order, which the merge below relies on when this list is the previous
    // one in the next step.
    std::vector<PairRecord> now;
    size_t pi = 0;
    auto& prev = w.touching;
    auto exitOf = [&](const PairRecord& r) {
        Collider* a = r.a.tryGet();
        Collider* b = r.b.tryGet();
        if (!a || !b)
            return; // a destroyed partner has no exit to give
        for (int side = 0; side < 2; ++side) {
            Collider& self = side ? *b : *a;
            Collider& other = side ? *a : *b;
            Event e{false, r.trigger, Ref<Collider>(self), Ref<Collider>(other), {}};
            if (!r.trigger) {
                e.collision.collider = &other;
                e.collision.gameObject = &other.gameObject();
                e.collision.rigidbody = other.attachedRigidbody();
            }
            events.push_back(std::move(e));
        }
    };
    // Walks two sorted lists side by side. With previous keys 1 and 3 and current keys 3 and 4,
    // pair 1 exits, pair 3 goes on without a message and pair 4 enters.
    for (size_t i = 0; i < touches.size();) {
        size_t j = i;
        while (j < touches.size() && touches[j].key == touches[i].key)
            ++j;
        const Touch& t = touches[i];
        while (pi < prev.size() && prev[pi].key < t.key)
            exitOf(prev[pi++]);
        bool trigger = t.a->isTrigger() || t.b->isTrigger();
        bool known = pi < prev.size() && prev[pi].key == t.key;
        if (known)
            ++pi;
        else {
            for (int side = 0; side < 2; ++side) {
                Collider& self = side ? *t.b : *t.a;
                Collider& other = side ? *t.a : *t.b;
                Event e{true, trigger, Ref<Collider>(self), Ref<Collider>(other), {}};
                if (!trigger)
                    e.collision = describe(touches, i, j, self, other, self.body_, other.body_);
                events.push_back(std::move(e));
            }
        }
        // The trigger flag is kept because the exit, when the contact is gone, picks its kind of
        // message from it.
        now.push_back({t.key, Ref<Collider>(t.a), Ref<Collider>(t.b), trigger});
        i = j;
    }
    // What is left has keys above every current touch, so these pairs have parted too.
    while (pi < prev.size())
        exitOf(prev[pi++]);
    w.touching = std::move(now);

    // Handlers may disable, destroy or add anything: every event is described before the first runs.
    for (Event& e : events) {
        // Looked up again for each event, as an earlier handler may have destroyed either
        // collider.
        Collider* self = e.self.tryGet();
        Collider* other = e.other.tryGet();
        if (!self || !other)
            continue;
        // Messages go to the collider's object and, when its rigidbody sits on a different one, to
        // that object as well, never twice to the same.
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
            targets[1] = &rb->gameObject();
        for (GameObject* target : targets) {
            if (!target)
                continue;
            // Size and element are read afresh on each pass, because a handler may add components
            // and so move the array.
            for (size_t k = 0; k < target->components().size(); ++k) {
                Component* c = target->components()[k].get();
                if (!c->isActiveAndEnabled())
                    continue;
                if (e.trigger) {
                    if (!e.other.valid())
                        break;
                    // Mixed in before the call, value by value, so the digest depends on the order
                    // of the messages as well as on their content.
                    for (uint64_t v : {w.dispatcher.pass(), uint64_t{self->id_}, uint64_t{other->id_},
                                       uint64_t{target != targets[0]}, uint64_t{k}, uint64_t{e.enter}})
                        w.triggerDigest = (w.triggerDigest ^ v) * 0x100000001b3ull;
                    ++w.triggerMessages;
                    if (e.enter)
                        runtime_->guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                    else
                        runtime_->guarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                } else if (e.enter)
                    runtime_->guarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(e.collision); });
                else
                    runtime_->guarded(c, "OnCollisionExit", [&] { c->OnCollisionExit(e.collision); });
            }
        }
    }
}

} // namespace engine
