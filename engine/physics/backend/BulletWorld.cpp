// The Bullet side of the physics service: the dispatcher that passes over settled pairs, the pair filter,
// bodies in and out of the world, and the poses both sides agree on.
#include "engine/physics/backend/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace engine {

namespace physics_detail {

namespace {

// Whether the object stands as it stood at the previous pass; asked once per pass, on its first pair.
bool stillSincePass(Body& b, const btCollisionObject& o, uint64_t pass)
{
    Body::Seen& s = b.seen;
    if (s.pass == pass)
        return s.still;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    const btCollisionShape* shape = o.getCollisionShape();
    const int revision =
        shape && shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    const btTransform& pose = o.getWorldTransform();
    // The bounds catch a shape changed in place.
    s.still = !s.missed && s.pass + 1 == pass && proxy && pose == s.pose && proxy->m_aabbMin == s.min &&
              proxy->m_aabbMax == s.max && shape == s.shape && revision == s.revision;
    s.missed = false;
    s.pass = pass;
    s.pose = pose;
    s.shape = shape;
    s.revision = revision;
    if (proxy) {
        s.min = proxy->m_aabbMin;
        s.max = proxy->m_aabbMax;
    }
    return s.still;
}

// A ball and a box whose cores are further apart than the narrow phase could ever report as a contact,
// with room to spare for its rounding; only for a pair that holds no contact now, which it would keep.
bool ballClearOfBox(const btCollisionObject& a, const btCollisionObject& b, btCollisionAlgorithm& algorithm,
                    btManifoldArray& manifolds)
{
    const btCollisionObject* ball = &a;
    const btCollisionObject* box = &b;
    if (ball->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        std::swap(ball, box);
    if (ball->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        box->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    if (manifolds.size() != 1 || manifolds[0]->getNumContacts() != 0)
        return false;
    const auto& sphere = static_cast<const btSphereShape&>(*ball->getCollisionShape());
    const auto& cube = static_cast<const btBoxShape&>(*box->getCollisionShape());
    const btVector3 c = box->getWorldTransform().invXform(ball->getWorldTransform().getOrigin());
    const btVector3& h = cube.getHalfExtentsWithoutMargin();
    const btVector3 nearest(btClamped(c.x(), -h.x(), h.x()), btClamped(c.y(), -h.y(), h.y()),
                            btClamped(c.z(), -h.z(), h.z()));
    constexpr btScalar kSpare = 0.05f;
    const btScalar reach = sphere.getRadius() + cube.getMargin() + manifolds[0]->getContactBreakingThreshold() + kSpare;
    return (c - nearest).length2() > reach * reach;
}

// Whether no trigger message can pass between any part of the one and any part of the other.
bool unheard(const Body& a, const Body& b)
{
    auto names = [](const Body& x) {
        return x.kind == BodyKind::Trigger && !x.parts.empty() && x.parts[0] && !x.parts[0]->reportedTag().empty();
    };
    if (!names(a) && !names(b))
        return false;
    for (const Collider* pa : a.parts)
        for (const Collider* pb : b.parts)
            if (pa && pb && hears(*pa, *pb))
                return false;
    return true;
}

// What a compound pair's algorithm keeps of the shape it was made for (Bullet keeps it protected).
struct CompoundPeek : btCompoundCollisionAlgorithm {
    static int revision(const btCompoundCollisionAlgorithm& a) { return a.*(&CompoundPeek::m_compoundShapeRevision); }
    static int children(const btCompoundCollisionAlgorithm& a)
    {
        return (a.*(&CompoundPeek::m_childCollisionAlgorithms)).size();
    }
};

// Whether the pair's narrow phase, run now, would make or drop no manifold. One shape inside the other's bounds
// runs on its own manifold, made when the pair was first met. A compound holds a child pair (and manifold)
// for each child whose bounds meet the other's: it makes one as a child comes near and drops it as it goes.
// Settled while each child stands clearly on the side of the other's bounds that its pair says; rounding
// apart from Bullet's own reckoning, a child close to the line counts as unsettled.
bool settled(const btCollisionObject& a, const btCollisionObject& b, btCollisionAlgorithm& algorithm,
             btManifoldArray& scratch)
{
    const bool aWhole = a.getCollisionShape()->isCompound();
    const bool bWhole = b.getCollisionShape()->isCompound();
    if (!aWhole && !bWhole)
        return true;
    if (aWhole && bWhole)
        return false;
    const btCollisionObject& whole = aWhole ? a : b;
    const btCollisionObject& other = aWhole ? b : a;
    const auto& shape = static_cast<const btCompoundShape&>(*whole.getCollisionShape());
    auto& pairs = static_cast<btCompoundCollisionAlgorithm&>(algorithm);
    const int n = shape.getNumChildShapes();
    if (shape.getDynamicAabbTree() || CompoundPeek::revision(pairs) != shape.getUpdateRevision() ||
        CompoundPeek::children(pairs) != n)
        return false;
    constexpr btScalar kLine = 0.01f;
    const btVector3 line(kLine, kLine, kLine);
    btVector3 otherMin, otherMax;
    other.getCollisionShape()->getAabb(other.getWorldTransform(), otherMin, otherMax);
    for (int i = 0; i < n; ++i) {
        btVector3 min, max;
        shape.getChildShape(i)->getAabb(whole.getWorldTransform() * shape.getChildTransform(i), min, max);
        btCollisionAlgorithm* child = pairs.getChildAlgorithm(i);
        if (child) {
            // Clearly meeting, and run before (a pair of two convex shapes makes its manifold on its first run).
            if (!TestAabbAgainstAabb2(min + line, max - line, otherMin, otherMax))
                return false;
            scratch.resize(0);
            child->getAllContactManifolds(scratch);
            if (scratch.size() == 0)
                return false;
        } else if (TestAabbAgainstAabb2(min - line, max + line, otherMin, otherMax)) {
            return false;
        }
    }
    return true;
}

// Set on a pair whose narrow phase was passed over for being unheard: what its manifold holds is old, so it
// runs again before the pair is taken as standing still. Bullet leaves this word of the pair alone.
constexpr int kPassedOver = 0x5eed;

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Body* b0 = bodyOf(o0);
    Body* b1 = bodyOf(o1);
    if (b0 && b1 && (b0->kind == BodyKind::Trigger || b1->kind == BodyKind::Trigger)) {
        const uint64_t pass = static_cast<Dispatcher&>(dispatcher).pass();
        // Both asked, so each keeps its record of this pass.
        const bool still0 = stillSincePass(*b0, *o0, pass);
        const bool still1 = stillSincePass(*b1, *o1, pass);
        if (!dispatcher.needsCollision(o0, o1)) {
            // Not looked at now, so what its manifold holds may fall behind a move made meanwhile.
            b0->seen.missed = b1->seen.missed = true;
            return;
        }
        auto& ours = static_cast<Dispatcher&>(dispatcher);
        btManifoldArray& scratch = ours.scratch();
        if (pair.m_algorithm && ours.passOverUnheard && unheard(*b0, *b1) &&
            settled(*o0, *o1, *pair.m_algorithm, scratch)) {
            pair.m_internalTmpValue = kPassedOver;
            return;
        }
        if (still0 && still1 && pair.m_algorithm && pair.m_internalTmpValue != kPassedOver)
            return;
        if (pair.m_algorithm && ballClearOfBox(*o0, *o1, *pair.m_algorithm, scratch))
            return;
        pair.m_internalTmpValue = 0;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config)
{
    setNearCallback(nearCallback);
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher)
{
    ++pass_;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

void DynamicsWorld::updateAabbs()
{
    rebounded.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && (m_forceUpdateAllAabbs || o->isActive())) {
            updateSingleAabb(o);
            rebounded.push_back(o);
        }
    }
}

btDefaultCollisionConstructionInfo WorldImpl::poolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

WorldImpl::WorldImpl(Runtime& rt) : runtime(rt)
{
    filter.world = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.8f, 0));
    // Static bodies sleep and are never re-bounded; only what moves is.
    world.setForceUpdateAllAabbs(false);
    // A moving body's bounds reach half its size ahead, so a walker re-enters the tree every few steps,
    // not on each one.
    broadphase.setVelocityPrediction(1.0f);
    for (auto& row : layerMatrix)
        row = 0xffffffffu;
}

WorldImpl::~WorldImpl()
{
    for (auto& b : bodies)
        removeFromWorld(*b);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return !a || !b || world->pairAllowed(*a, *b);
}

bool WorldImpl::collidersIgnored(const Collider& a, const Collider& b) const
{
    std::pair<uint32_t, uint32_t> key(std::min(a.id_, b.id_), std::max(a.id_, b.id_));
    return std::binary_search(ignored.begin(), ignored.end(), key);
}

bool WorldImpl::pairAllowed(const Body& a, const Body& b) const
{
    // A trigger riding on a body does not meet that body.
    if (a.rigidbody && a.rigidbody == b.rigidbody)
        return false;
    int la = a.owner->layer(), lb = b.owner->layer();
    if (!(layerMatrix[la] & layerBit(lb)))
        return false;
    if (ignored.empty())
        return true;
    for (Collider* pa : a.parts)
        for (Collider* pb : b.parts)
            if (pa && pb && collidersIgnored(*pa, *pb))
                return false;
    return true;
}

void WorldImpl::addToWorld(Body& body)
{
    if (body.inWorld)
        return;
    int mask = maskFor(body.group);
    if (body.rigid)
        world.addRigidBody(body.rigid, body.group, mask);
    else
        world.addCollisionObject(body.object.get(), body.group, mask);
    body.inWorld = true;
    gridAdded(body);
}

void WorldImpl::removeFromWorld(Body& body)
{
    if (!body.inWorld)
        return;
    if (body.rigid)
        world.removeRigidBody(body.rigid);
    else
        world.removeCollisionObject(body.object.get());
    body.inWorld = false;
    gridRemoved(body);
}

void WorldImpl::gridAdded(Body& body)
{
    if (body.kind == BodyKind::Static)
        solids.staticAdded(body);
    else if (body.kind != BodyKind::Trigger)
        solids.membersChanged();
}

void WorldImpl::gridRemoved(const Body& body)
{
    if (body.kind == BodyKind::Static)
        solids.staticRemoved(body);
    else if (body.kind != BodyKind::Trigger)
        solids.membersChanged();
}

void WorldImpl::reboundCharacter(btCollisionObject& object)
{
    // Three half sizes ahead: a walker re-enters the tree a third as often, for a few more pairs with loose bodies.
    constexpr btScalar kCharacterLead = 3.0f;
    const btScalar kept = broadphase.getVelocityPrediction();
    broadphase.setVelocityPrediction(kCharacterLead);
    world.updateSingleAabb(&object);
    broadphase.setVelocityPrediction(kept);
}

void WorldImpl::readd(Body& body)
{
    removeFromWorld(body);
    addToWorld(body);
    if (body.kind == BodyKind::Static)
        body.object->forceActivationState(ISLAND_SLEEPING);
}

glm::vec3 lossyScale(const Transform& t)
{
    glm::mat4 m = t.localToWorld();
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
}

btTransform poseOf(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

btTransform colliderPose(const Collider& c, const ShapeDesc& d)
{
    const Transform& t = c.transform();
    if (componentCast<const CharacterController>(&c))
        return btTransform(btQuaternion::getIdentity(), bt(t.position() + d.center));
    return btTransform(bt(t.rotation()), bt(t.transformPoint(d.center)));
}

btQuaternion capsuleTurn(const ShapeDesc& d)
{
    if (d.kind != ShapeDesc::Capsule || d.axis == 1)
        return btQuaternion::getIdentity();
    return d.axis == 0 ? btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)
                       : btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
}

} // namespace physics_detail

} // namespace engine
