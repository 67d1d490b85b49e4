// Ray and sphere queries, exact shape tests, and the character controller's sweep-and-slide.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

namespace {

btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct TriangleProbe : btTriangleCallback {
    btVector3 center;
    btScalar radius2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override
    {
        if (!hit && (closestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= radius2)
            hit = true;
    }
};

} // namespace

bool sphereMeetsShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius)
{
    btVector3 p = pose.invXform(center);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
        return (p - q).length2() <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
        return p.length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto& cap = static_cast<const btCapsuleShape&>(shape);
        int axis = cap.getUpAxis();
        btScalar hh = cap.getHalfHeight();
        btVector3 q(0, 0, 0);
        q[axis] = btClamped(p[axis], -hh, hh);
        btScalar r = cap.getRadius() + radius;
        return (p - q).length2() <= r * r;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        TriangleProbe probe;
        probe.center = p;
        probe.radius2 = radius * radius;
        btVector3 e(radius, radius, radius);
        static_cast<const btBvhTriangleMeshShape&>(shape).processAllTriangles(&probe, p - e, p + e);
        return probe.hit;
    }
    default: {
        btVector3 lo, hi;
        shape.getAabb(pose, lo, hi);
        btVector3 q = center;
        q.setMax(lo);
        q.setMin(hi);
        return (q - center).length2() <= radius * radius;
    }
    }
}

} // namespace physics_detail

namespace {

constexpr float kFarthest = 1.0e5f;

bool passesTriggers(const btBroadphaseProxy* p, QueryTriggers triggers)
{
    if (p->m_collisionFilterGroup & kTriggers)
        return triggers == QueryTriggers::Collide;
    return true;
}

Rigidbody* rigidbodyOf(const Body& b, const Collider& c)
{
    if (b.kind == BodyKind::Dynamic || b.kind == BodyKind::Kinematic || b.kind == BodyKind::Trigger)
        return b.rigidbody;
    (void)c;
    return nullptr;
}

RaycastHit makeHit(const Body& b, Collider& c, const btVector3& point, const btVector3& normal, float distance)
{
    RaycastHit hit;
    hit.point = gl(point);
    hit.normal = gl(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = rigidbodyOf(b, c);
    hit.gameObject = &c.gameObject();
    return hit;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t mask, QueryTriggers t)
        : ClosestRayResultCallback(from, to), layerMask(mask), triggers(t)
    {
    }
    uint32_t layerMask;
    QueryTriggers triggers;
    Collider* collider = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override { return passesTriggers(p, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        Body* b = bodyOf(r.m_collisionObject);
        Collider* c = b ? b->partFor(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0) : nullptr;
        if (!c || !(layerMask & layerBit(c->gameObject().layer())))
            return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct AllRay : btCollisionWorld::RayResultCallback {
    AllRay(const btVector3& from, const btVector3& to, uint32_t mask, QueryTriggers t)
        : from(from), to(to), layerMask(mask), triggers(t)
    {
    }
    btVector3 from, to;
    uint32_t layerMask;
    QueryTriggers triggers;
    struct Found {
        btScalar fraction;
        uint32_t id;
        RaycastHit hit;
    };
    std::vector<Found> found;
    bool needsCollision(btBroadphaseProxy* p) const override { return passesTriggers(p, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        Body* b = bodyOf(r.m_collisionObject);
        Collider* c = b ? b->partFor(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0) : nullptr;
        if (!c || !(layerMask & layerBit(c->gameObject().layer())))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btVector3 point = from.lerp(to, r.m_hitFraction);
        float distance = static_cast<float>((to - from).length() * r.m_hitFraction);
        // A mesh reports each triangle; keep the nearest per collider.
        for (auto& f : found)
            if (f.hit.collider == c) {
                if (r.m_hitFraction < f.fraction)
                    f = {r.m_hitFraction, 0u, makeHit(*b, *c, point, n, distance)};
                return m_closestHitFraction;
            }
        found.push_back({r.m_hitFraction, 0u, makeHit(*b, *c, point, n, distance)});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers)
{
    flush();
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f))
        return std::nullopt;
    float reach = std::min(maxDistance, kFarthest);
    btVector3 from = bt(origin), to = bt(origin + direction / len * reach);
    ClosestRay cb(from, to, layerMask, triggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider)
        return std::nullopt;
    return makeHit(*bodyOf(cb.m_collisionObject), *cb.collider, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                   cb.m_closestHitFraction * reach);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers)
{
    flush();
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f))
        return out;
    float reach = std::min(maxDistance, kFarthest);
    btVector3 from = bt(origin), to = bt(origin + direction / len * reach);
    AllRay cb(from, to, layerMask, triggers);
    impl_->world.rayTest(from, to, cb);
    for (auto& f : cb.found)
        f.id = f.hit.collider->physicsId();
    std::sort(cb.found.begin(), cb.found.end(), [](const auto& a, const auto& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
    });
    for (auto& f : cb.found)
        out.push_back(f.hit);
    return out;
}

namespace {

struct AabbCollect : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out;
    QueryTriggers triggers;
    bool process(const btBroadphaseProxy* p) override
    {
        if (passesTriggers(p, triggers))
            out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

} // namespace

size_t PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::span<Collider*> out, uint32_t layerMask,
                                   QueryTriggers triggers)
{
    flush();
    auto& w = *impl_;
    auto& objects = w.scratchObjects;
    auto& found = w.scratchColliders;
    objects.clear();
    found.clear();
    btVector3 c = bt(center);
    btScalar r = std::max(radius, 0.0f);
    btVector3 e(r, r, r);
    AabbCollect collect;
    collect.out = &objects;
    collect.triggers = triggers;
    w.broadphase.aabbTest(c - e, c + e, collect);
    for (const btCollisionObject* o : objects) {
        Body* b = bodyOf(o);
        if (!b)
            continue;
        const btTransform& pose = o->getWorldTransform();
        if (b->compound) {
            for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
                Collider* part = b->partFor(i);
                if (!part || !(layerMask & layerBit(part->gameObject().layer())))
                    continue;
                if (sphereMeetsShape(*b->compound->getChildShape(i), pose * b->compound->getChildTransform(i), c, r))
                    found.push_back(part);
            }
        } else if (Collider* part = b->partFor(0)) {
            if ((layerMask & layerBit(part->gameObject().layer())) && sphereMeetsShape(*o->getCollisionShape(), pose, c, r))
                found.push_back(part);
        }
    }
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
    size_t n = std::min(found.size(), out.size());
    std::copy_n(found.begin(), n, out.begin());
    return n;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers)
{
    overlapSphere(center, radius, std::span<Collider*>(), layerMask, triggers);
    return impl_->scratchColliders;
}

// --- character controller --------------------------------------------------------------------

namespace {

struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    Sweep(const btVector3& from, const btVector3& to, WorldImpl& w, const Body& self)
        : ClosestConvexResultCallback(from, to), world(&w), self(&self), motion(to - from)
    {
    }
    WorldImpl* world;
    const Body* self;
    btVector3 motion;
    bool needsCollision(btBroadphaseProxy* p) const override
    {
        if (p->m_clientObject == self->object.get() || !(p->m_collisionFilterGroup & kSolid))
            return false;
        const Body* other = bodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return !other || world->pairAllowed(*self, *other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0)
            return 1; // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// How far from a surface a controller stops: just clear of Bullet's contact tolerance.
constexpr float kGap = 0.002f;

} // namespace

uint32_t PhysicsWorld::moveCharacter(CharacterController& cc, glm::vec3 motion)
{
    flush();
    auto& w = *impl_;
    Transform& t = cc.transform();
    Body* b = cc.body_;
    if (!b) {
        t.setPosition(t.position() + motion);
        return kCollidedNone;
    }
    const auto* shape = static_cast<const btConvexShape*>(b->shape.get());
    const float halfSegment = std::max(cc.height() * 0.5f - cc.radius(), 0.0f);
    const float cosLimit = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    float step = runtime_->time().inFixedStep() ? runtime_->time().fixedDeltaTime() : runtime_->time().deltaTime();
    glm::vec3 pos = t.position() + cc.center();
    glm::vec3 remaining = motion;
    glm::vec3 walk(motion.x, 0.0f, motion.z);
    uint32_t flags = kCollidedNone;
    for (int slide = 0; slide < 4; ++slide) {
        float len = glm::length(remaining);
        if (len < 1e-6f)
            break;
        glm::vec3 dir = remaining / len;
        btTransform from(btQuaternion::getIdentity(), bt(pos));
        btTransform to(btQuaternion::getIdentity(), bt(pos + remaining));
        Sweep sweep(from.getOrigin(), to.getOrigin(), w, *b);
        w.world.convexSweepTest(shape, from, to, sweep, 0.0f);
        if (!sweep.hasHit()) {
            pos += remaining;
            break;
        }
        float travel = sweep.m_closestHitFraction * len;
        glm::vec3 n = glm::normalize(gl(sweep.m_hitNormalWorld));
        pos += dir * travel + n * kGap;
        float hitY = sweep.m_hitPointWorld.y();
        if (n.y > 0.0f && hitY <= pos.y - halfSegment)
            flags |= kCollidedBelow;
        else if (n.y < 0.0f && hitY >= pos.y + halfSegment)
            flags |= kCollidedAbove;
        else
            flags |= kCollidedSides;
        // Walking into a loose body nudges it along.
        Body* other = bodyOf(sweep.m_hitCollisionObject);
        if (other && other->dynamic() && step > 0.0f && glm::length(walk) > 0.0f) {
            glm::vec3 along = glm::normalize(walk);
            float want = cc.pushPower * glm::length(walk) / step;
            float have = glm::dot(gl(other->rigid->getLinearVelocity()), along);
            if (have < want && other->rigid->getInvMass() > 0.0f) {
                other->rigid->activate(true);
                other->rigid->applyCentralImpulse(bt(along * ((want - have) / other->rigid->getInvMass())));
            }
        }
        glm::vec3 left = remaining - dir * travel;
        left -= n * glm::dot(left, n);
        // Too steep to walk: slide along it, never up it.
        if (n.y < cosLimit && left.y > 0.0f && !(flags & kCollidedBelow))
            left.y = 0.0f;
        remaining = left;
    }
    glm::vec3 before = t.position();
    t.setPosition(pos - cc.center());
    b->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
    w.world.updateSingleAabb(b->object.get());
    b->syncedVersion = t.version();
    cc.velocity_ = step > 0.0f ? (t.position() - before) / step : glm::vec3(0.0f);
    return flags;
}

} // namespace engine
