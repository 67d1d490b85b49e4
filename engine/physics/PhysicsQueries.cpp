// Ray and sphere queries, exact shape tests, and the character controller's sweep-and-slide.
#include <algorithm>
#include <cmath>

#include "engine/physics/backend/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

namespace {

// Finds which region of the triangle p projects into: a corner, an edge or the face. The dot
// products d1 to d6 place p along the two edges from a, as seen from each corner, and later
// regions rely on earlier ones having been ruled out.
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    // Behind both edges that leave a, so the corner itself is nearest.
    if (d1 <= 0 && d2 <= 0)
        return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // vc is, up to scale, the barycentric weight of c. When it is not positive, p lies beyond edge
    // ab, and d1 / (d1 - d3) is how far along that edge its projection falls: d1 = 1 and d3 = -3
    // give a quarter of the way.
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
    // Only the face is left, so the three weights are scaled to sum to 1 and give the projection
    // of p onto the triangle.
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct TriangleProbe : btTriangleCallback {
    btVector3 center;
    btScalar radius2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override
    {
        // Squared lengths avoid a root per triangle. Once one triangle is hit, the later calls do
        // no distance work.
        if (!hit && (closestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= radius2)
            hit = true;
    }
};

} // namespace

bool sphereMeetsShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius)
{
    // The test runs in the shape's own space, where boxes and capsules are centred and aligned. A
    // Bullet pose holds rotation and translation only, so distances and the radius carry over
    // unchanged.
    btVector3 p = pose.invXform(center);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // q is the box point nearest the sphere's centre, and is p itself when the centre is
        // inside. With half extents of 1 and p = (2, 0, 0), q is (1, 0, 0), so a radius of 1 just
        // touches, and touching counts.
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
        // The nearest point on the capsule's inner segment. Bullet's half height leaves the caps
        // out, so clamping to it and adding both radii covers cylinder and caps alike.
        q[axis] = btClamped(p[axis], -hh, hh);
        btScalar r = cap.getRadius() + radius;
        return (p - q).length2() <= r * r;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        TriangleProbe probe;
        probe.center = p;
        probe.radius2 = radius * radius;
        // The box around the sphere limits which triangles the mesh's tree hands to the probe.
        // Only the surface is tested: a sphere wholly inside a closed mesh, touching no triangle,
        // does not count.
        btVector3 e(radius, radius, radius);
        static_cast<const btBvhTriangleMeshShape&>(shape).processAllTriangles(&probe, p - e, p + e);
        return probe.hit;
    }
    default: {
        btVector3 lo, hi;
        // Other shapes are judged by their world box alone, which can report a meeting slightly
        // outside the real surface. The world-space centre is used here, not p.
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

// Hits in the order met, ties broken by the colliders' creation, so that every run lists them alike.
template <class Found>
void nearestFirst(std::vector<Found>& found, std::vector<RaycastHit>& out)
{
    // The ids are filled in only now, because entries are replaced while hits are being gathered.
    for (auto& f : found)
        f.id = f.hit.collider->physicsId();
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
    });
    for (auto& f : found)
        out.push_back(f.hit);
}

} // namespace

namespace {

constexpr float kFarthest = 1.0e5f;

bool passesTriggers(const btBroadphaseProxy* p, QueryTriggers triggers)
{
    // Triggers are told apart by their collision group, so they can be dropped before any shape is
    // tested.
    if (p->m_collisionFilterGroup & kTriggers)
        return triggers == QueryTriggers::Collide;
    return true;
}

Rigidbody* rigidbodyOf(const Body& b)
{
    // Body kinds other than these three have no Rigidbody to report, so a hit on them carries
    // null.
    if (b.kind == BodyKind::Dynamic || b.kind == BodyKind::Kinematic || b.kind == BodyKind::Trigger)
        return b.rigidbody;
    return nullptr;
}

RaycastHit makeHit(const Body& b, Collider& c, const btVector3& point, const btVector3& normal, float distance)
{
    RaycastHit hit;
    hit.point = gl(point);
    // A zero normal is passed on as it is, because normalising it would divide by zero.
    hit.normal = gl(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = rigidbodyOf(b);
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
    mutable Collider* collider = nullptr;
    // Boxes (most of a city) are answered here with a slab test; Bullet's general cast is for the rest.
    bool needsCollision(btBroadphaseProxy* p) const override
    {
        if (!passesTriggers(p, triggers))
            return false;
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const btCollisionShape* shape = o->getCollisionShape();
        // Anything but a plain box goes to Bullet's cast and comes back through addSingleResult. A
        // box is settled completely below, so every later path returns false.
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return true;
        Body* b = bodyOf(o);
        Collider* c = b ? b->partFor(0) : nullptr;
        if (!c || !(layerMask & layerBit(c->gameObject().layer())))
            return false;
        // Bullet declares this method const, yet the hit has to be recorded here because Bullet
        // will not cast against the box itself.
        auto* self = const_cast<ClosestRay*>(this);
        const btTransform& pose = o->getWorldTransform();
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btVector3 from = pose.invXform(m_rayFromWorld);
        // The direction is only rotated, never translated. The transpose of a rotation matrix is
        // its inverse.
        btVector3 d = pose.getBasis().transpose() * (m_rayToWorld - m_rayFromWorld);
        // The ray is inside the box between enter and leave, as fractions of its length. Starting
        // leave at the closest hit so far rejects a box that lies behind something already found.
        btScalar enter = 0, leave = m_closestHitFraction;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // The ray runs parallel to this pair of faces: it either misses the box outright or
            // the pair sets no limit. Dividing by d[i] would blow up.
            if (std::fabs(d[i]) < btScalar(1e-12)) {
                if (std::fabs(from[i]) > h[i])
                    return false;
                continue;
            }
            btScalar t1 = (-h[i] - from[i]) / d[i], t2 = (h[i] - from[i]) / d[i];
            if (t1 > t2)
                std::swap(t1, t2);
            // The last face pair entered is where the ray meets the box. For half extent 1 and a
            // ray from x = -3 to 5, the fractions are 2/8 and 4/8, so it enters at 0.25 and leaves
            // at 0.5.
            if (t1 > enter) {
                enter = t1;
                axis = i;
            }
            leave = std::min(leave, t2);
            if (enter > leave)
                return false;
        }
        if (axis < 0)
            return false; // starts inside: rays see surfaces from outside only
        btVector3 n(0, 0, 0);
        // The face that was hit looks back against the ray, so its normal has the opposite sign to
        // the direction on that axis.
        n[axis] = d[axis] > 0 ? -1 : 1;
        // Lowering the fraction makes later candidates compete with this hit, and setting the
        // collision object is what makes hasHit() true.
        self->m_closestHitFraction = enter;
        self->m_collisionObject = o;
        self->m_hitNormalWorld = pose.getBasis() * n;
        self->m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, enter);
        collider = c;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        Body* b = bodyOf(r.m_collisionObject);
        Collider* c = b ? b->partFor(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0) : nullptr;
        // Returning the unchanged fraction leaves the hit out without shortening the ray, so what
        // lies behind a masked-out collider can still be found. The layer is tested before
        // collider is written, so that field always matches the accepted hit.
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
        // The fraction is never lowered, so the ray goes on to its end instead of stopping at the
        // nearest collider.
        return m_closestHitFraction;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers)
{
    flush();
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f))
        return std::nullopt;
    float reach = std::min(maxDistance, kFarthest);
    // Bullet walks the whole ray through the tree; in legs, the walk stops at the leg with the first hit.
    const float leg = 24.0f;
    glm::vec3 unit = direction / len;
    // A reach of 60 is cast as 0-24, 24-48 and 48-60. Legs run outwards from the origin, so the
    // first one with a hit holds the nearest hit of the whole ray. A hit halfway along the second
    // leg is 24 + 0.5 * 24 = 36 m away.
    for (float start = 0.0f; start < reach; start += leg) {
        float end = std::min(reach, start + leg);
        btVector3 from = bt(origin + unit * start), to = bt(origin + unit * end);
        ClosestRay cb(from, to, layerMask, triggers);
        impl_->world.rayTest(from, to, cb);
        if (cb.hasHit() && cb.collider)
            return makeHit(*bodyOf(cb.m_collisionObject), *cb.collider, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                           start + cb.m_closestHitFraction * (end - start));
    }
    return std::nullopt;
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
    // The direction is brought to unit length first, so fractions along the ray turn into metres
    // whatever length the caller passed.
    btVector3 from = bt(origin), to = bt(origin + direction / len * reach);
    AllRay cb(from, to, layerMask, triggers);
    impl_->world.rayTest(from, to, cb);
    nearestFirst(cb.found, out);
    return out;
}

namespace {

struct AllSweep : btCollisionWorld::ConvexResultCallback {
    AllSweep(const btVector3& from, const btVector3& to, uint32_t mask, QueryTriggers t, QueryRigidbodies r)
        : from(from), to(to), layerMask(mask), triggers(t), rigidbodies(r)
    {
    }
    btVector3 from, to;
    uint32_t layerMask;
    QueryTriggers triggers;
    QueryRigidbodies rigidbodies;
    struct Found {
        btScalar fraction;
        uint32_t id;
        RaycastHit hit;
    };
    std::vector<Found> found;
    bool needsCollision(btBroadphaseProxy* p) const override
    {
        if (!passesTriggers(p, triggers))
            return false;
        if (rigidbodies == QueryRigidbodies::Collide)
            return true;
        // Judged per body, as the hits are: the body's Rigidbody is what a hit would name.
        const Body* b = bodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return !b || !rigidbodyOf(*b);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        Body* b = bodyOf(r.m_hitCollisionObject);
        Collider* c = b ? b->partFor(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0) : nullptr;
        if (!c || !(layerMask & layerBit(c->gameObject().layer())))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A sweep that starts in contact can report a fraction below zero; it is held at 0 so that
        // distances are never negative.
        const btScalar f = std::max(r.m_hitFraction, btScalar(0));
        const float distance = static_cast<float>((to - from).length() * f);
        for (auto& e : found)
            if (e.hit.collider == c) {
                if (f < e.fraction)
                    e = {f, 0u, makeHit(*b, *c, r.m_hitPointLocal, n, distance)};
                return m_closestHitFraction;
            }
        found.push_back({f, 0u, makeHit(*b, *c, r.m_hitPointLocal, n, distance)});
        return m_closestHitFraction; // keep going: every collider on the way, not the nearest alone
    }
};

} // namespace

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                                                    QueryRigidbodies rigidbodies)
{
    flush();
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f))
        return out;
    const float reach = std::min(maxDistance, kFarthest);
    const btVector3 from = bt(origin), to = bt(origin + direction / len * reach);
    // A ball looks the same however it is turned, so both end poses keep the identity rotation and
    // differ only in origin.
    btSphereShape ball(radius);
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    AllSweep cb(from, to, layerMask, triggers, rigidbodies);
    impl_->world.convexSweepTest(&ball, start, end, cb);
    nearestFirst(cb.found, out);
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
    // A negative radius is treated as 0, which makes this a point test.
    btScalar r = std::max(radius, 0.0f);
    btVector3 e(r, r, r);
    AabbCollect collect;
    collect.out = &objects;
    collect.triggers = triggers;
    w.broadphase.aabbTest(c - e, c + e, collect);
    // The broadphase compares boxes only, so each candidate is now checked exactly. The children
    // of a compound are separate colliders with their own layers, so one body can add several
    // results.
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
    // Broadphase order depends on its tree, so the results are sorted by id. This happens before
    // the cut to out.size(), so a short span gets the lowest ids rather than the nearest
    // colliders.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
    size_t n = std::min(found.size(), out.size());
    std::copy_n(found.begin(), n, out.begin());
    return n;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers)
{
    // An empty span copies nothing, but the call leaves the complete sorted list in
    // scratchColliders. That list is returned as a copy, because the next overlap query clears it.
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
        // The sweep starts at the controller's own capsule, so without this check it would hit
        // itself at once. Objects outside the solid group, triggers among them, do not stop a
        // walker.
        if (p->m_clientObject == self->object.get() || !(p->m_collisionFilterGroup & kSolid))
            return false;
        const Body* other = bodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return !other || world->pairAllowed(*self, *other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A capsule that starts against a surface must be free to leave it or slide along it. Only
        // a normal that faces the motion counts as a hit.
        if (n.dot(motion) >= 0)
            return 1; // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// --- capsule sweeps: conservative advancement on exact distances -------------------------------

struct SweepHit {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
};

// Closest points between a segment and a box centred at the origin; returns the distance.
btScalar segmentBox(const btVector3& a, const btVector3& b, const btVector3& h, btVector3& onSegment, btVector3& onBox)
{
    // For the point at t on the segment, finds the nearest box point by clamping and returns the
    // squared distance. The root is taken once, at the end.
    auto at = [&](btScalar t, btVector3& p, btVector3& q) {
        p = a + (b - a) * t;
        q = btVector3(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
        return (p - q).length2();
    };
    btVector3 p, q;
    btVector3 ab = b - a;
    // Along one of the box's axes (an upright capsule by a building): exact in closed form.
    for (int k = 0; k < 3; ++k) {
        int i = (k + 1) % 3, j = (k + 2) % 3;
        if (std::fabs(ab[i]) > btScalar(1e-7) || std::fabs(ab[j]) > btScalar(1e-7))
            continue;
        // A segment with no length, such as that of a capsule that is all caps, has no direction
        // to solve along. It is left to the general code, which treats it as a point.
        if (std::fabs(ab[k]) <= btScalar(1e-7))
            break;
        btScalar s0 = std::min(a[k], b[k]), s1 = std::max(a[k], b[k]);
        // Where segment and box overlap along k, takes the overlapping height nearest the box's
        // centre. For a box from -1 to 1 and a segment from 0.4 to 3, that is 0.4.
        btScalar pk = btClamped(btClamped(btScalar(0), s0, s1), std::max(s0, -h[k]), std::min(s1, h[k]));
        // With no overlap the end facing the box is nearest: a segment from 2 to 4 above a box
        // that reaches 1 uses 2.
        if (s0 > h[k])
            pk = s0;
        else if (s1 < -h[k])
            pk = s1;
        onSegment = a;
        onSegment[k] = pk;
        onBox = btVector3(btClamped(onSegment.x(), -h.x(), h.x()), btClamped(onSegment.y(), -h.y(), h.y()),
                          btClamped(onSegment.z(), -h.z(), h.z()));
        return (onSegment - onBox).length();
    }
    btScalar lo = 0, hi = 1;
    if (ab.length2() > btScalar(1e-12)) {
        // The distance along the segment is convex: a golden-section search finds its least.
        const btScalar g = btScalar(0.6180339887);
        btScalar x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        btScalar f1 = at(x1, p, q), f2 = at(x2, p, q);
        // Each round keeps 0.618 of the interval and reuses one of the two samples, so it costs a
        // single new evaluation. After 22 rounds about 0.000025 of the segment is left.
        for (int i = 0; i < 22; ++i) {
            if (f1 <= f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = at(x1, p, q);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = at(x2, p, q);
            }
        }
    }
    btScalar best = at((lo + hi) * btScalar(0.5), onSegment, onBox);
    // The search closes in on an end of the segment but never lands on it, so both ends are tried
    // exactly.
    for (btScalar t : {btScalar(0), btScalar(1)}) {
        btScalar d = at(t, p, q);
        if (d < best) {
            best = d;
            onSegment = p;
            onBox = q;
        }
    }
    return std::sqrt(best);
}

btScalar segmentPoint(const btVector3& a, const btVector3& b, const btVector3& c, btVector3& onSegment)
{
    btVector3 ab = b - a;
    btScalar len2 = ab.length2();
    // Projects c onto the line and clamps to the segment. A segment of zero length gives its start
    // and avoids the division.
    btScalar t = len2 > 0 ? btClamped((c - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    onSegment = a + ab * t;
    return (c - onSegment).length();
}

btScalar segmentSegment(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                        btVector3& c1, btVector3& c2)
{
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    const btScalar eps = btScalar(1e-12);
    if (a <= eps && e <= eps) {
    } else if (a <= eps) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= eps) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            // The denominator vanishes when the segments are parallel. Any s then serves as a
            // start, so 0 is taken, and t and its clamping settle the rest.
            s = denom > eps ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            // When the best t falls off the second segment, it is pinned to that end and s is
            // solved again for the pinned point. Keeping the old s would give a pair that is not
            // the closest.
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).length();
}

// Most of a city stands unturned. With an identity basis the rotations change no value, so they are skipped.
bool unturned(const btMatrix3x3& m)
{
    // The comparison is exact on purpose: a basis that is only nearly identity still takes the
    // full rotation, so the shortcut cannot change a result.
    return m[0].x() == 1 && m[0].y() == 0 && m[0].z() == 0 && m[1].x() == 0 && m[1].y() == 1 && m[1].z() == 0 &&
           m[2].x() == 0 && m[2].y() == 0 && m[2].z() == 1;
}

// Distance from the capsule (segment a-b, radius r, world space) to a primitive shape, with the normal
// pointing from the shape to the capsule. False when the shape is not one of ours. `plain`: the pose is unturned.
bool capsuleDistance(const btCollisionShape& shape, const btTransform& pose, bool plain, const btVector3& a,
                     const btVector3& b, btScalar r, btScalar& distance, btVector3& normal, btVector3& point)
{
    const btVector3& origin = pose.getOrigin();
    btVector3 la = plain ? a - origin : pose.invXform(a), lb = plain ? b - origin : pose.invXform(b);
    btVector3 onSeg, onShape;
    btScalar d;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        d = segmentBox(la, lb, h, onSeg, onShape);
        if (d < btScalar(1e-6)) {
            // Inside: out through the nearest face.
            int axis = 0;
            btScalar least = BT_LARGE_FLOAT;
            for (int i = 0; i < 3; ++i)
                if (h[i] - std::fabs(onSeg[i]) < least) {
                    least = h[i] - std::fabs(onSeg[i]);
                    axis = i;
                }
            btVector3 n(0, 0, 0);
            n[axis] = onSeg[axis] >= 0 ? 1 : -1;
            // The segment itself is inside the box, so the way out is the depth to the nearest
            // face plus the capsule's radius. A point 0.2 m below a face with radius 0.5 gives
            // -0.7.
            distance = -least - r;
            normal = plain ? n : pose.getBasis() * n;
            point = plain ? onShape + origin : pose * onShape;
            return true;
        }
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        onShape = btVector3(0, 0, 0);
        d = segmentPoint(la, lb, onShape, onSeg);
        r += static_cast<const btSphereShape&>(shape).getRadius();
        onShape = d > 0 ? (onSeg - onShape).normalized() * static_cast<const btSphereShape&>(shape).getRadius() : onShape;
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto& cap = static_cast<const btCapsuleShape&>(shape);
        btVector3 e(0, 0, 0);
        e[cap.getUpAxis()] = cap.getHalfHeight();
        // The shape's segment is centred on its own origin, so its ends are e and -e. Both
        // capsules are measured as bare segments, and their radii come off afterwards.
        d = segmentSegment(la, lb, -e, e, onSeg, onShape);
        r += cap.getRadius();
        break;
    }
    default:
        return false;
    }
    btVector3 n = d > btScalar(1e-6) ? (onSeg - onShape) / d : btVector3(0, 1, 0);
    distance = d - r;
    normal = plain ? n : pose.getBasis() * n;
    point = plain ? onShape + origin : pose * onShape;
    return true;
}

// The shapes capsuleDistance measures exactly.
bool isPrimitive(const btCollisionShape& shape)
{
    int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Moves the capsule along `motion` until it first comes within reach of the shape.
bool sweepPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& a, const btVector3& b,
                    btScalar r, const btVector3& motion, SweepHit& hit)
{
    // Closer than this counts as contact. It is smaller than kGap, so a capsule set back by the
    // gap does not begin its next slide touching the same flat surface.
    const btScalar reach = btScalar(0.001);
    btScalar lambda = 0;
    const bool plain = unturned(pose.getBasis());
    for (int i = 0; i < 24; ++i) {
        btVector3 shift = motion * lambda;
        btScalar d;
        btVector3 n, p;
        if (!capsuleDistance(shape, pose, plain, a + shift, b + shift, r, d, n, p))
            return false;
        // How many metres of gap the full motion would close along the normal. This is tested
        // before the distance, so a capsule already overlapping a shape can still move out of it.
        btScalar closing = -motion.dot(n);
        if (closing <= btScalar(1e-9))
            return false; // parallel or moving away
        if (d <= reach) {
            // An earlier solid was met sooner or at the same point, so hit keeps that one.
            // hit.fraction carries the best result from one shape to the next.
            if (lambda >= hit.fraction)
                return false;
            hit.fraction = lambda;
            hit.normal = n;
            hit.point = p;
            return true;
        }
        // Steps to just inside the contact range, so that the next round can end the search. With
        // the wall 1 m ahead and a motion of 2 m, lambda becomes 0.9995 / 2 = 0.49975, which
        // leaves 0.5 mm.
        lambda += (d - reach * btScalar(0.5)) / closing;
        if (lambda > 1 || lambda >= hit.fraction)
            return false;
    }
    return false;
}

// The capsule's first hit along `motion` against the gathered solids (itself and what it passes through left
// out); false when the way is clear.
bool sweepCapsule(WorldImpl& w, const Body& self, const btConvexShape& castShape, const btVector3& center,
                  btScalar halfSegment, btScalar radius, const btVector3& motion,
                  const std::vector<const SolidGrid::Entry*>& solids, SweepHit& hit)
{
    btVector3 axis(0, halfSegment, 0);
    btVector3 a = center - axis, b = center + axis;
    btVector3 reach(radius + btScalar(0.01), halfSegment + radius + btScalar(0.01), radius + btScalar(0.01));
    btVector3 lo = center - reach, hi = center + reach;
    // Grows the box to cover the capsule at both ends of the motion, so solids off the path are
    // dropped by comparing boxes alone.
    lo.setMin(center + motion - reach);
    hi.setMax(center + motion + reach);
    hit = SweepHit{};
    bool found = false;
    for (const SolidGrid::Entry* solid : solids) {
        if (solid->lo.x() > hi.x() || solid->hi.x() < lo.x() || solid->lo.y() > hi.y() || solid->hi.y() < lo.y() ||
            solid->lo.z() > hi.z() || solid->hi.z() < lo.z())
            continue;
        const btCollisionObject* o = solid->object;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        if (const auto* compound = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                btTransform childPose = pose * compound->getChildTransform(i);
                // sweepPrimitive returns true only when it beats the current fraction, so the
                // object stored after a success always belongs to the nearest hit so far.
                if (sweepPrimitive(*compound->getChildShape(i), childPose, a, b, radius, motion, hit)) {
                    hit.object = o;
                    found = true;
                }
            }
            continue;
        }
        if (isPrimitive(*shape)) {
            if (sweepPrimitive(*shape, pose, a, b, radius, motion, hit)) {
                hit.object = o;
                found = true;
            }
            continue;
        }
        // Meshes and anything else: Bullet's own cast.
        Sweep sweep(center, center + motion, w, self);
        btTransform from(btQuaternion::getIdentity(), center), to(btQuaternion::getIdentity(), center + motion);
        btCollisionWorld::objectQuerySingle(&castShape, from, to, const_cast<btCollisionObject*>(o), shape, pose, sweep, 0);
        // Bullet's cast starts from a clean result and knows nothing of the earlier solids, so its
        // hit is taken only when it comes sooner.
        if (sweep.hasHit() && sweep.m_closestHitFraction < hit.fraction) {
            hit.fraction = sweep.m_closestHitFraction;
            hit.normal = sweep.m_hitNormalWorld.normalized();
            hit.point = sweep.m_hitPointWorld;
            hit.object = o;
            found = true;
        }
    }
    return found;
}

// How far from a surface a controller stops: just clear of Bullet's contact tolerance.
constexpr float kGap = 0.002f;

} // namespace

uint32_t PhysicsWorld::moveCharacter(CharacterController& cc, glm::vec3 motion)
{
    flush();
    auto& w = *impl_;
    Transform& t = cc.transform();
    Body* b = cc.body_;
    // Without a body there is nothing to sweep with, so the object simply takes the whole motion
    // and reports no contact.
    if (!b) {
        t.setPosition(t.position() + motion);
        return kCollidedNone;
    }
    const auto* shape = static_cast<const btConvexShape*>(b->shape.get());
    // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. A height below
    // twice the radius gives 0, a sphere.
    const float halfSegment = std::max(cc.height() * 0.5f - cc.radius(), 0.0f);
    // slopeLimit is a public field with no setter, so a change is noticed by comparing. The
    // remembered limit starts at -1, so the default of 45 degrees is worked out on the first move,
    // giving about 0.707.
    if (cc.slopeCosFor_ != cc.slopeLimit) {
        cc.slopeCosFor_ = cc.slopeLimit;
        cc.slopeCos_ = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    }
    const float cosLimit = cc.slopeCos_;
    float step = runtime_->time().inFixedStep() ? runtime_->time().fixedDeltaTime() : runtime_->time().deltaTime();
    // From here on pos is the capsule's centre, not the object's position. The centre offset is
    // added unrotated and taken off again at the end.
    glm::vec3 pos = t.position() + cc.center();
    glm::vec3 remaining = motion;
    // Taken from the whole motion rather than from what is left, so a push does not weaken on
    // later slides. Falling adds nothing to it.
    glm::vec3 walk(motion.x, 0.0f, motion.z);
    uint32_t flags = kCollidedNone;
    // Slides only shorten what is left, and each may add a gap: the whole move stays inside this.
    const float far = glm::length(motion) + 4.0f * kGap + 0.02f;
    // The margin goes on top of the capsule's own size: a move of 1 m reaches 1.028 m beyond it on
    // every side.
    const btVector3 extent(cc.radius() + far, halfSegment + cc.radius() + far, cc.radius() + far);
    // Every slide stays within the motion's length of the start, so what it may touch is gathered once.
    auto& solids = w.scratchSolids;
    w.solids.gather(w.bodies, bt(pos) - extent, bt(pos) + extent, solids, &b->nearby);
    // Mostly a walker's layer meets every layer and nothing is told to ignore anything: then nothing is left out
    // but itself, and the others' objects need not be read.
    const bool meetsAll = !b->rigidbody && w.ignored.empty() && w.layerMatrix[b->owner->layer()] == ~0u;
    std::erase_if(solids, [&](const SolidGrid::Entry* e) {
        // The controller's own body is among the gathered solids, and the primitive sweeps do not
        // check for it, so it has to be removed here.
        if (e->object == b->object.get())
            return true;
        if (meetsAll)
            return false;
        const Body* other = bodyOf(e->object);
        return other && !w.pairAllowed(*b, *other);
    });
    for (int slide = 0; slide < 4; ++slide) {
        float len = glm::length(remaining);
        if (len < 1e-6f)
            break;
        glm::vec3 dir = remaining / len;
        SweepHit sweep;
        // Nothing is in the way, so the rest of the motion is taken whole and no further slide is
        // needed.
        if (!sweepCapsule(w, *b, *shape, bt(pos), halfSegment, cc.radius(), bt(remaining), solids, sweep)) {
            pos += remaining;
            break;
        }
        float travel = sweep.fraction * len;
        glm::vec3 n = glm::normalize(gl(sweep.normal));
        // Stops at the contact and then backs off along the normal. Without the gap the next slide
        // would start in touch with this surface and could catch on it.
        pos += dir * travel + n * kGap;
        float hitY = sweep.point.y();
        if (n.y > 0.0f && hitY <= pos.y - halfSegment)
            flags |= kCollidedBelow;
        else if (n.y < 0.0f && hitY >= pos.y + halfSegment)
            flags |= kCollidedAbove;
        else
            flags |= kCollidedSides;
        // Walking into a loose body nudges it along.
        Body* other = bodyOf(sweep.object);
        // A step of zero is ruled out because the wanted speed divides by it, and a walk of zero
        // length has no direction to push in.
        if (other && other->dynamic() && step > 0.0f && glm::length(walk) > 0.0f) {
            glm::vec3 along = glm::normalize(walk);
            float want = cc.pushPower * glm::length(walk) / step;
            float have = glm::dot(gl(other->rigid->getLinearVelocity()), along);
            // Only the missing speed is added, so repeated contacts do not speed the body up
            // without end. Walking at 5 m/s with pushPower 0.2 wants 1 m/s; a 10 kg body already
            // doing 0.4 gets an impulse of 6.
            if (have < want && other->rigid->getInvMass() > 0.0f) {
                other->rigid->activate(true);
                other->rigid->applyCentralImpulse(bt(along * ((want - have) / other->rigid->getInvMass())));
            }
        }
        glm::vec3 left = remaining - dir * travel;
        // Takes out the part of the motion that points into the surface and keeps the rest: (1,
        // -1, 0) against flat ground becomes (1, 0, 0).
        left -= n * glm::dot(left, n);
        // Too steep to walk: slide along it, never up it.
        if (n.y < cosLimit && left.y > 0.0f && !(flags & kCollidedBelow))
            left.y = 0.0f;
        remaining = left;
    }
    glm::vec3 before = t.position();
    // The transform is written once, after the last slide, so the steps in between are never
    // visible to other code.
    t.setPosition(pos - cc.center());
    // Bullet's object is placed at the same spot right away, so queries made before the next step
    // find the controller where it now stands. The capsule stays upright whatever the object's
    // rotation.
    b->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
    w.reboundCharacter(*b->object);
    w.solids.moved(*b);
    // Has to come after setPosition, so that the version recorded is the one this move produced.
    b->syncedVersion = t.version();
    // Measured from the distance really covered, not the motion asked for, so a controller pressed
    // against a wall reports almost no speed.
    cc.velocity_ = step > 0.0f ? (t.position() - before) / step : glm::vec3(0.0f);
    return flags;
}

} // namespace engine
