// The physics service: keeps Bullet bodies in step with components and Transforms; PhysicsStep.cpp steps it.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "engine/physics/backend/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// Turns colliders and Rigidbodies into Bullet bodies, and rebuilds those bodies when the
// components change. Adding or changing a collider, or adding a Rigidbody, only queues it; flush()
// then does the building, first placing colliders and then rebuilding the Rigidbodies that gained
// or lost one. A solid collider under an active Rigidbody becomes part of that body, while
// triggers, meshes, character controllers and colliders with no Rigidbody get bodies of their own.
// Components and bodies point at each other with raw pointers, so whatever destroys or replaces
// one side must clear the other. Gravity, layer and pair filters act on the bodies already built.
float maxOf(glm::vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

} // namespace

// --- service ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(&runtime), impl_(std::make_unique<WorldImpl>(runtime)) {}

// Only cuts the components loose. The bodies go afterwards, when impl_ is destroyed as a member.
PhysicsWorld::~PhysicsWorld()
{
    // Components that outlive the service (they should not) must not call into it.
    for (auto& [c, order] : impl_->colliders) {
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->registered_ = false;
    }
    for (Rigidbody* rb : impl_->rigidbodies) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->registered_ = false;
    }
}

glm::vec3 PhysicsWorld::gravity() const { return gl(impl_->world.getGravity()); }

// Bullet keeps gravity per body, so it is also written to each Rigidbody that uses it, sleeping
// ones included. Bodies with useGravity off keep their zero.
void PhysicsWorld::setGravity(glm::vec3 g)
{
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->rigid && b->rigidbody && b->rigidbody->useGravity())
            b->rigid->setGravity(bt(g));
}

// Counts built bodies: a component that is still queued adds nothing until flush() builds it.
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

size_t PhysicsWorld::cachedShapeCount() const { return impl_->shapeCache.size(); }

void PhysicsWorld::setPassOverUnheard(bool on) noexcept { impl_->dispatcher.passOverUnheard = on; }

uint64_t PhysicsWorld::triggerDigest() const noexcept { return impl_->triggerDigest; }

uint64_t PhysicsWorld::triggerMessages() const noexcept { return impl_->triggerMessages; }

// Leaves out dynamic bodies that Bullet has put to sleep.
size_t PhysicsWorld::activeBodyCount() const
{
    size_t n = 0;
    for (auto& b : impl_->bodies)
        if (b->dynamic() && b->object->isActive())
            ++n;
    return n;
}

// The matrix is kept symmetric: ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
// Layers outside 0..31 are clamped, so 40 acts as 31.
void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore)
{
    a = std::clamp(a, 0, 31);
    b = std::clamp(b, 0, 31);
    // Putting every body of both layers back into the broadphase is costly and reorders its pairs: only a
    // real change is worth it.
    if (layersCollide(a, b) == !ignore)
        return;
    auto set = [&](int i, int j) {
        if (ignore)
            impl_->layerMatrix[i] &= ~layerBit(j);
        else
            impl_->layerMatrix[i] |= layerBit(j);
    };
    set(a, b);
    set(b, a);
    // Builds what is queued first, so that the loop below walks the settled set of bodies.
    flush();
    for (auto& body : impl_->bodies)
        if (body->owner->layer() == a || body->owner->layer() == b)
            impl_->readd(*body);
}

bool PhysicsWorld::layersCollide(int a, int b) const noexcept
{
    return (impl_->layerMatrix[std::clamp(a, 0, 31)] & layerBit(std::clamp(b, 0, 31))) != 0;
}

// Pairs are stored by collider id in a sorted vector. An id is kept when a collider is removed and
// added again, so an ignored pair stays ignored through disabling and enabling.
void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore)
{
    // Gives queued colliders their body_ now, so the last loop can put those bodies back into the
    // world.
    flush();
    // A collider that was never registered gets its id here, so a pair can be ignored before
    // either side joins the world; addCollider then keeps that id.
    for (Collider* c : {&a, &b})
        if (c->id_ == 0)
            c->id_ = impl_->nextId++;
    // Smaller id first, so (7, 3) and (3, 7) are the same entry.
    std::pair<uint32_t, uint32_t> k(std::min(a.id_, b.id_), std::max(a.id_, b.id_));
    auto& v = impl_->ignored;
    auto at = std::lower_bound(v.begin(), v.end(), k);
    bool present = at != v.end() && *at == k;
    if (ignore && !present)
        v.insert(at, k);
    else if (!ignore && present)
        v.erase(at);
    else
        return;
    // Drop (or allow again) the pair now, along with any contact Bullet still holds for it.
    for (Collider* c : {&a, &b})
        if (c->body_)
            impl_->readd(*c->body_);
}

// --- registration ----------------------------------------------------------------------------

namespace {

// The nearest active Rigidbody on the object or above it.
Rigidbody* findRigidbody(const Collider& c)
{
    // Disabled or inactive Rigidbodies are passed over, not treated as a stop: a collider beside a
    // disabled one still joins an active one on its parent.
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = componentCast<Rigidbody>(comp.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

// The queued set keeps a component from entering its list twice, however many changes arrive
// before the next flush.
void markRigidbody(WorldImpl& w, Rigidbody& rb)
{
    if (w.queued.insert(&rb).second)
        w.dirtyRigidbodies.push_back(&rb);
    w.dirty = true;
}

void markCollider(WorldImpl& w, Collider& c)
{
    if (w.queued.insert(&c).second)
        w.dirtyColliders.push_back(&c);
    w.dirty = true;
}

// The dirty lists hold raw pointers, so a component that leaves must be taken out or the next
// flush would still visit it. The lists are searched only when the set says it is there.
void unmark(WorldImpl& w, const void* what)
{
    if (w.queued.erase(what)) {
        std::erase(w.dirtyColliders, what);
        std::erase(w.dirtyRigidbodies, what);
    }
}

} // namespace

// Takes the body out of the Bullet world before freeing it, and clears the pointers that
// components hold to it. Null is accepted, which removeRigidbody relies on for a Rigidbody not yet
// built.
void WorldImpl::destroyBody(Body* body)
{
    if (!body)
        return;
    auto& w = *this;
    w.removeFromWorld(*body);
    // A slot may be null, or its collider may already belong to another body; only pointers that
    // still lead here are cleared.
    for (Collider* p : body->parts)
        if (p && p->body_ == body)
            p->body_ = nullptr;
    // A trigger's body also names the Rigidbody it rides on, but that Rigidbody's body_ is a
    // different body and must survive the trigger's removal.
    if (body->rigidbody && body->rigidbody->body_ == body)
        body->rigidbody->body_ = nullptr;
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& b) { return b.get() == body; });
    if (it != w.bodies.end())
        w.bodies.erase(it);
}

void PhysicsWorld::addCollider(Collider& c)
{
    if (c.registered_)
        return;
    c.registered_ = true;
    c.world_ = this;
    if (c.id_ == 0)
        c.id_ = impl_->nextId++;
    // A new number on each registration, unlike id_. It fixes the order of the parts when a
    // Rigidbody is rebuilt.
    impl_->colliders.emplace(&c, impl_->nextRegistration++);
    markCollider(*impl_, c);
}

// Unlike adding, this acts at once on the collider's links: its own body is destroyed now, while a
// shared Rigidbody body is only marked and keeps its old shape until the next flush.
void PhysicsWorld::removeCollider(Collider& c)
{
    if (!c.registered_)
        return;
    c.registered_ = false;
    auto& w = *impl_;
    w.colliders.erase(&c);
    unmark(w, &c);
    if (Body* b = c.body_) {
        if (b->kind == BodyKind::Dynamic || b->kind == BodyKind::Kinematic) {
            // The slot is emptied, not erased, so the part_ index of the other colliders stays
            // right until the rebuild.
            for (auto& p : b->parts)
                if (p == &c)
                    p = nullptr;
            c.body_ = nullptr;
            if (b->rigidbody)
                markRigidbody(w, *b->rigidbody);
        } else {
            w.destroyBody(b);
        }
    }
    c.body_ = nullptr;
}

// Changes to an unregistered collider need no mark: its shape is read when it is registered and
// built.
void PhysicsWorld::colliderChanged(Collider& c)
{
    if (c.registered_)
        markCollider(*impl_, c);
}

// Requeuing the colliders lets placeColliders tear down the separate bodies they had and hand the
// solid ones to this Rigidbody.
void PhysicsWorld::addRigidbody(Rigidbody& rb)
{
    if (rb.registered_)
        return;
    rb.registered_ = true;
    rb.world_ = this;
    impl_->rigidbodies.push_back(&rb);
    markRigidbody(*impl_, rb);
    // Colliders below now move with this body.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
        if (c->registered_)
            markCollider(*impl_, *c);
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb)
{
    if (!rb.registered_)
        return;
    rb.registered_ = false;
    auto& w = *impl_;
    std::erase(w.rigidbodies, &rb);
    unmark(w, &rb);
    // Must come before the colliders are requeued: it clears their body_, so placeColliders treats
    // them as unplaced and finds them a Rigidbody further up or a body of their own.
    w.destroyBody(rb.body_);
    rb.body_ = nullptr;
    // Triggers that rode on it stand alone now.
    for (auto& b : w.bodies)
        if (b->rigidbody == &rb)
            for (Collider* c : b->parts)
                if (c)
                    markCollider(w, *c);
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
        if (c->registered_)
            markCollider(w, *c);
}

// Applies the settings to the existing body in place, without rebuilding its shape. With no body
// yet it does nothing, since rebuildRigidbodies calls it once the body and its shape exist.
void PhysicsWorld::rigidbodyChanged(Rigidbody& rb)
{
    Body* b = rb.body_;
    if (!b || !b->rigid)
        return;
    btRigidBody& r = *b->rigid;
    bool kinematic = rb.isKinematic();
    bool wasKinematic = b->kind == BodyKind::Kinematic;
    // Bullet reads a mass of 0 as immovable, so a dynamic body is given at least 0.0001.
    float mass = std::max(rb.mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic)
        b->shape->calculateLocalInertia(mass, inertia);
    r.setMassProps(kinematic ? 0.0f : mass, inertia);
    // setMassProps changes only the local inertia; this carries it into the world-space tensor.
    r.updateInertiaTensor();
    r.setDamping(std::clamp(rb.drag(), 0.0f, 1.0f), std::clamp(rb.angularDrag(), 0.0f, 1.0f));
    r.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    // The flag keeps Bullet from writing the world's gravity onto a body that opted out.
    int flags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.useGravity())
        flags |= BT_DISABLE_WORLD_GRAVITY;
    r.setFlags(flags);
    // Set after the mass, because Bullet stores gravity on the body as a force scaled by it.
    r.setGravity(rb.useGravity() ? impl_->world.getGravity() : btVector3(0, 0, 0));
    // setMassProps marks massless bodies static; a kinematic one must stay stepped.
    int cf = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
        cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(cf);
    // The collision group is given to the broadphase on insertion, so a change of kind means
    // taking the body out and adding it again. A body fresh from a rebuild is out of the world and
    // enters it here too.
    if (kinematic != wasKinematic || !b->inWorld) {
        b->kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        b->group = kinematic ? kKinematic : kDynamic;
        impl_->removeFromWorld(*b);
        impl_->addToWorld(*b);
        r.setGravity(rb.useGravity() ? impl_->world.getGravity() : btVector3(0, 0, 0));
        if (kinematic) {
            r.setActivationState(DISABLE_DEACTIVATION);
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
            // Bullet reads a kinematic body's pose from its motion state, so it starts from where
            // the body is now and does not jump to an older pose.
            b->motion.pose = r.getWorldTransform();
        } else {
            // The forced call is needed: plain setActivationState does not replace
            // DISABLE_DEACTIVATION, which the body still carries from being kinematic.
            r.forceActivationState(ACTIVE_TAG);
            r.activate(true);
        }
    }
}

// --- building bodies -------------------------------------------------------------------------

namespace {

// Shares one shape between colliders of equal kind and dimensions. The cache holds weak pointers,
// so the bodies keep a shape alive, and an expired entry is made anew and overwritten.
std::shared_ptr<btCollisionShape> cachedShape(WorldImpl& w, int kind, float a, float b, float c,
                                              std::shared_ptr<btCollisionShape> (*make)(float, float, float))
{
    auto key = std::make_tuple(kind, a, b, c);
    auto it = w.shapeCache.find(key);
    if (it != w.shapeCache.end()) {
        if (auto shared = it->second.lock())
            return shared;
    }
    auto shape = make(a, b, c);
    w.shapeCache[key] = shape;
    // Expired entries are swept only when the map reaches a threshold, then set to twice what is
    // left but at least 64: 50 survivors give 100, 20 give 64.
    if (w.shapeCacheSweepAt <= w.shapeCache.size()) {
        std::erase_if(w.shapeCache, [](const auto& entry) { return entry.second.expired(); });
        w.shapeCacheSweepAt = std::max<size_t>(64, w.shapeCache.size() * 2);
    }
    return shape;
}

// The Bullet shape of a collider at its object's current scale (cached by dimensions, meshes owned).
std::shared_ptr<btCollisionShape> makeShape(WorldImpl& w, const Collider& c, const ShapeDesc& d, Body& body)
{
    // A character controller's dimensions are taken as they are, whatever the scale of its object.
    glm::vec3 s = componentCast<const CharacterController>(&c) ? glm::vec3(1.0f) : lossyScale(c.transform());
    switch (d.kind) {
    case ShapeDesc::Box: {
        // The floor keeps a flattened box from losing its thickness: a half extent of 0.5 at scale
        // 0 becomes 0.001.
        glm::vec3 h = glm::max(d.halfExtents * s, glm::vec3(1e-3f));
        return cachedShape(w, 0, h.x, h.y, h.z, [](float x, float y, float z) -> std::shared_ptr<btCollisionShape> {
            return std::make_shared<btBoxShape>(btVector3(x, y, z));
        });
    }
    case ShapeDesc::Sphere: {
        // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
        // gives 1.5.
        float r = std::max(d.radius * maxOf(s), 1e-3f);
        return cachedShape(w, 1, r, 0, 0, [](float x, float, float) -> std::shared_ptr<btCollisionShape> {
            return std::make_shared<btSphereShape>(x);
        });
    }
    case ShapeDesc::Capsule: {
        int axis = std::clamp(d.axis, 0, 2);
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        float r = std::max(d.radius * across, 1e-3f);
        // Bullet's capsule height leaves out the two caps. With axis 1, radius 0.5, height 2 and
        // scale (1, 2, 3), r is 1.5 and h is 2 * 2 - 3 = 1. A capsule shorter than its diameter
        // gets 0 and is a ball.
        float h = std::max(d.height * s[axis] - 2.0f * r, 0.0f);
        return cachedShape(w, 2 + axis, r, h, 0, [](float r, float h, float) -> std::shared_ptr<btCollisionShape> {
            return std::make_shared<btCapsuleShape>(r, h);
        });
    }
    case ShapeDesc::Mesh: {
        auto mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *d.vertices;
        const auto& idx = *d.indices;
        // Triangles with an index past the vertices are skipped, as are one or two indices left
        // over at the end. The scale is baked into the vertices.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size())
                continue;
            mesh->addTriangle(bt(v[idx[i]] * s), bt(v[idx[i + 1]] * s), bt(v[idx[i + 2]] * s));
        }
        // With no usable triangle, one of zero size goes in so that the tree below is not built
        // over nothing.
        if (mesh->getNumTriangles() == 0)
            mesh->addTriangle(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 0));
        auto shape = std::make_shared<btBvhTriangleMeshShape>(mesh.get(), true);
        // The Bullet shape only points at the triangle data, so the body has to own it for as long
        // as it uses the shape.
        body.mesh = std::move(mesh);
        return shape;
    }
    }
    return nullptr;
}

} // namespace

// The order matters: placing colliders marks further Rigidbodies, which the rebuild then picks up
// in the same flush.
void PhysicsWorld::flush()
{
    auto& w = *impl_;
    if (!w.dirty)
        return;
    w.dirty = false;
    placeColliders();
    rebuildRigidbodies();
}

// Each changed collider goes into its Rigidbody (marked for rebuilding) or into a body of its own.
void PhysicsWorld::placeColliders()
{
    auto& w = *impl_;
    auto colliders = std::move(w.dirtyColliders);
    w.dirtyColliders.clear();
    for (Collider* c : colliders)
        w.queued.erase(c);
    for (Collider* c : colliders) {
        // Leaves the old place first: a part empties its slot and marks the Rigidbody it leaves,
        // while a body of its own is destroyed.
        if (Body* b = c->body_) {
            if (b->kind == BodyKind::Dynamic || b->kind == BodyKind::Kinematic) {
                for (auto& p : b->parts)
                    if (p == c)
                        p = nullptr;
                if (b->rigidbody)
                    markRigidbody(w, *b->rigidbody);
            } else {
                w.destroyBody(b);
            }
            c->body_ = nullptr;
        }
        if (!c->registered_)
            continue;
        auto* cc = dynamic_cast<CharacterController*>(c);
        bool mesh = dynamic_cast<MeshCollider*>(c) != nullptr;
        // Character controllers and mesh colliders do not join a Rigidbody, even when one sits
        // above them.
        Rigidbody* rb = (cc || mesh) ? nullptr : findRigidbody(*c);
        if (rb && !rb->registered_)
            rb = nullptr;
        // A solid collider is only handed over here; rebuildRigidbodies gathers it. A trigger goes
        // on to get its own body, which remembers the Rigidbody it rides on.
        if (rb && !c->isTrigger()) {
            markRigidbody(w, *rb);
            continue;
        }
        ShapeDesc d = c->shape();
        auto body = std::make_unique<Body>();
        body->serial = w.nextSerial++;
        body->owner = &c->gameObject();
        body->parts = {c};
        body->rigidbody = rb;
        body->character = cc;
        body->kind = cc ? BodyKind::Character : c->isTrigger() ? BodyKind::Trigger : BodyKind::Static;
        body->group = cc ? kKinematic : c->isTrigger() ? (rb ? kTriggerMoving : kTriggerStatic) : kStatic;
        body->shape = makeShape(w, *c, d, *body);
        body->object = std::make_unique<btCollisionObject>();
        body->object->setCollisionShape(body->shape.get());
        body->object->setWorldTransform(colliderPose(*c, d) * btTransform(capsuleTurn(d)));
        // Leads from a Bullet object back to its Body. The Body is on the heap, so its address
        // holds when the bodies vector grows.
        body->object->setUserPointer(body.get());
        // Triggers report overlaps but push nothing. Those riding on a Rigidbody, and characters,
        // are flagged kinematic instead of static because they move.
        int flags = body->object->getCollisionFlags();
        if (c->isTrigger())
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (cc || (c->isTrigger() && rb))
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->object->setCollisionFlags(flags);
        // Bullet by default multiplies the two frictions, so 1.0 here leaves a Rigidbody's own 0.6
        // in force.
        if (body->kind == BodyKind::Static && !c->isTrigger())
            body->object->setFriction(1.0f);
        body->syncedVersion = c->transform().version();
        c->body_ = body.get();
        c->part_ = 0;
        w.addToWorld(*body);
        // Static bodies start asleep; characters and triggers, even those with no Rigidbody, are
        // kept from ever falling asleep.
        if (body->kind == BodyKind::Static)
            body->object->forceActivationState(ISLAND_SLEEPING);
        else
            body->object->forceActivationState(DISABLE_DEACTIVATION);
        w.bodies.push_back(std::move(body));
    }

}

// Each changed Rigidbody is built again from the colliders that now belong to it: those below it
// with no nearer Rigidbody, in the order they were registered.
void PhysicsWorld::rebuildRigidbodies()
{
    auto& w = *impl_;
    auto rigidbodies = std::move(w.dirtyRigidbodies);
    w.dirtyRigidbodies.clear();
    for (Rigidbody* rb : rigidbodies)
        w.queued.erase(rb);
    if (rigidbodies.empty())
        return;
    // Parts are gathered for every queued Rigidbody before any body is touched, in a list parallel
    // to rigidbodies.
    std::vector<std::vector<Collider*>> parts(rigidbodies.size());
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        Rigidbody* rb = rigidbodies[i];
        if (!rb->registered_)
            continue;
        for (Collider* c : rb->gameObject().getComponentsInChildren<Collider>(true)) {
            if (!c->registered_ || c->isTrigger() || dynamic_cast<CharacterController*>(c) ||
                dynamic_cast<MeshCollider*>(c) || findRigidbody(*c) != rb)
                continue;
            parts[i].push_back(c);
        }
        // at() throws for a collider missing from the map, so the registered_ test above has to
        // come first.
        std::sort(parts[i].begin(), parts[i].end(),
                  [&](Collider* a, Collider* b) { return w.colliders.at(a) < w.colliders.at(b); });
    }
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        Rigidbody& rb = *rigidbodies[i];
        if (!rb.registered_)
            continue;
        Body* body = rb.body_;
        // An existing body is kept and only its shape and parts are replaced, so its velocity
        // outlives the rebuild. The pending velocities are used just once, on creation.
        if (!body) {
            auto owned = std::make_unique<Body>();
            body = owned.get();
            body->serial = w.nextSerial++;
            body->owner = &rb.gameObject();
            body->rigidbody = &rb;
            // Set before the btRigidBody is made, because its constructor reads the starting pose
            // from the motion state.
            body->motion.pose = poseOf(rb.transform());
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), &body->motion, nullptr);
            info.m_friction = 0.6f;
            auto rigid = std::make_unique<btRigidBody>(info);
            body->rigid = rigid.get();
            body->object = std::move(rigid);
            body->object->setUserPointer(body);
            body->rigid->setLinearVelocity(bt(rb.pendingVelocity_));
            body->rigid->setAngularVelocity(bt(rb.pendingAngularVelocity_));
            rb.body_ = body;
            w.bodies.push_back(std::move(owned));
        } else {
            // Out of the world before its shapes are freed below, so Bullet does not step or query
            // a body whose shape is gone.
            w.removeFromWorld(*body);
        }
        // Releases the old parts first; those that still belong are linked again further down.
        for (Collider* p : body->parts)
            if (p && p->body_ == body)
                p->body_ = nullptr;
        body->parts = parts[i];
        body->childShapes.clear();
        body->compound.reset();
        const Transform& rt = rb.transform();
        btTransform rbPose = poseOf(rt);
        // Only a lone collider on the Rigidbody's own object, centred and not a capsule, can use
        // its shape directly, since there is nowhere to keep an offset or turn. Everything else,
        // no colliders included, goes through a compound.
        bool single = body->parts.size() == 1 && &body->parts[0]->gameObject() == &rb.gameObject() &&
                      body->parts[0]->shape().center == glm::vec3(0.0f) && body->parts[0]->shape().kind != ShapeDesc::Capsule;
        if (single) {
            Collider* c = body->parts[0];
            body->shape = makeShape(w, *c, c->shape(), *body);
        } else {
            body->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body->parts.size()));
            for (Collider* c : body->parts) {
                ShapeDesc d = c->shape();
                auto s = makeShape(w, *c, d, *body);
                // The collider's pose seen from the body: with no rotation, a body at x = 10 and a
                // collider at x = 12 give a child at x = 2.
                btTransform local = rbPose.inverse() * colliderPose(*c, d) * btTransform(capsuleTurn(d));
                body->compound->addChildShape(local, s.get());
                // The compound keeps only raw pointers to its children, so this list holds them
                // alive.
                body->childShapes.push_back(std::move(s));
            }
            // The empty deleter leaves ownership with body->compound; a real one would free the
            // compound twice.
            body->shape = std::shared_ptr<btCollisionShape>(body->compound.get(), [](btCollisionShape*) {});
        }
        for (size_t k = 0; k < body->parts.size(); ++k) {
            body->parts[k]->body_ = body;
            body->parts[k]->part_ = static_cast<int>(k);
        }
        body->rigid->setCollisionShape(body->shape.get());
        body->kind = rb.isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
        body->group = rb.isKinematic() ? kKinematic : kDynamic;
        body->syncedVersion = rt.version();
        rigidbodyChanged(rb); // mass, damping, flags; adds it to the world
        w.addToWorld(*body);
    }
}
} // namespace engine
