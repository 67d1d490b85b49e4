// The physics service: keeps Bullet bodies in step with components and Transforms, steps, and reports contacts.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "engine/physics/backend/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

namespace {

// Whether the object stands as it stood at the previous pass; asked once per pass, on its first pair.
bool stillSincePass(Body& b, const btCollisionObject& o, uint64_t pass)
{
    Body::Seen& s = b.seen;
    // A body in several pairs is asked about more than once in a pass. After the first pair the
    // record already holds the current pose, so a second comparison would say still of a body that
    // had moved; the stored answer is returned instead.
    if (s.pass == pass)
        return s.still;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    const btCollisionShape* shape = o.getCollisionShape();
    // A compound counts a revision up when its children change, which the shape pointer alone
    // would not show. Other shapes use 0 on both sides of the comparison.
    const int revision =
        shape && shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    const btTransform& pose = o.getWorldTransform();
    // The bounds catch a shape changed in place.
    s.still = !s.missed && s.pass + 1 == pass && proxy && pose == s.pose && proxy->m_aabbMin == s.min &&
              proxy->m_aabbMax == s.max && shape == s.shape && revision == s.revision;
    // Cleared once it has been weighed into the answer above. nearCallback may set it again later
    // in this same pass, and then the next pass finds the body not still, however little it moved.
    s.missed = false;
    s.pass = pass;
    s.pose = pose;
    s.shape = shape;
    s.revision = revision;
    // Without a proxy the stored bounds stay as they were; the test above has already answered not
    // still in that case.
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
    // The pair may come in either order, so the two are swapped unless the first is already the
    // sphere. The next test then turns away pairs that are not one sphere and one box.
    if (ball->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        std::swap(ball, box);
    if (ball->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        box->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    // getAllContactManifolds appends to the array, so it is emptied first. A manifold that still
    // holds points must go through the narrow phase, which is what refreshes or drops them.
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    if (manifolds.size() != 1 || manifolds[0]->getNumContacts() != 0)
        return false;
    const auto& sphere = static_cast<const btSphereShape&>(*ball->getCollisionShape());
    const auto& cube = static_cast<const btBoxShape&>(*box->getCollisionShape());
    // The ball's centre is taken into the box's own frame, where clamping each coordinate to the
    // half extents gives the nearest point of the core. A centre inside the core is its own
    // nearest point, so the distance is zero and the pair is not clear.
    const btVector3 c = box->getWorldTransform().invXform(ball->getWorldTransform().getOrigin());
    const btVector3& h = cube.getHalfExtentsWithoutMargin();
    const btVector3 nearest(btClamped(c.x(), -h.x(), h.x()), btClamped(c.y(), -h.y(), h.y()),
                            btClamped(c.z(), -h.z(), h.z()));
    constexpr btScalar kSpare = 0.05f;
    // The core leaves out the box's margin, so the margin is added here. With radius 0.5, margin
    // 0.04 and threshold 0.02, reach is 0.61. A core half extent of 0.96 and a centre at 1.6 on
    // that axis leave 0.64, so the pair is clear. Squares are compared to spare a root.
    const btScalar reach = sphere.getRadius() + cube.getMargin() + manifolds[0]->getContactBreakingThreshold() + kSpare;
    return (c - nearest).length2() > reach * reach;
}

// Whether no trigger message can pass between any part of the one and any part of the other.
bool unheard(const Body& a, const Body& b)
{
    // A cheap first test: unless one side is a trigger whose first part reports a tag, the pair is
    // not treated as unheard and the part by part search is skipped. Parts can be null, because
    // removeCollider empties a slot and leaves it until the rebuild.
    auto names = [](const Body& x) {
        return x.kind == BodyKind::Trigger && !x.parts.empty() && x.parts[0] && !x.parts[0]->reportedTag().empty();
    };
    if (!names(a) && !names(b))
        return false;
    // One pair of parts that can hear each other is enough to keep the whole body pair in the
    // narrow phase, since contacts are found for bodies and sorted out by part only in
    // deliverContacts.
    for (const Collider* pa : a.parts)
        for (const Collider* pb : b.parts)
            if (pa && pb && hears(*pa, *pb))
                return false;
    return true;
}

// What a compound pair's algorithm keeps of the shape it was made for (Bullet keeps it protected).
struct CompoundPeek : btCompoundCollisionAlgorithm {
    static int revision(const btCompoundCollisionAlgorithm& a)
    {
        // Naming the member through the derived class gets past the protected access, while the
        // pointer that results belongs to the base class. It can therefore be applied to any
        // btCompoundCollisionAlgorithm; the object need not be a CompoundPeek.
        return a.*(&CompoundPeek::m_compoundShapeRevision);
    }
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
    // With two compounds the child pairs depend on both sets of children, which the loop below
    // does not model, so such a pair is left to run.
    if (aWhole && bWhole)
        return false;
    const btCollisionObject& whole = aWhole ? a : b;
    const btCollisionObject& other = aWhole ? b : a;
    const auto& shape = static_cast<const btCompoundShape&>(*whole.getCollisionShape());
    auto& pairs = static_cast<btCompoundCollisionAlgorithm&>(algorithm);
    const int n = shape.getNumChildShapes();
    // Child i of the shape can be matched with child algorithm i only while the algorithm was
    // built for this revision and the counts agree. rebuildRigidbodies makes its compounds without
    // a dynamic tree, so they pass the first test.
    if (shape.getDynamicAabbTree() || CompoundPeek::revision(pairs) != shape.getUpdateRevision() ||
        CompoundPeek::children(pairs) != n)
        return false;
    constexpr btScalar kLine = 0.01f;
    // The line works against the pair's present state on both sides. Say a child spans 0 to 1 on
    // an axis and the other starts at 0.995. With a child pair the bounds shrink to 0.99 and miss;
    // without one they grow to 1.01 and meet. Either way the answer is unsettled.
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

// Decides for one overlapping pair whether the narrow phase runs. Shortcuts are taken only when a
// trigger is involved; other pairs go straight to Bullet's default. Returning early leaves the
// pair's manifold as it was, so deliverContacts still reads the old points and a resting overlap
// goes on counting as a touch.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Body* b0 = bodyOf(o0);
    Body* b1 = bodyOf(o1);
    if (b0 && b1 && (b0->kind == BodyKind::Trigger || b1->kind == BodyKind::Trigger)) {
        // The cast holds because this callback is installed by Dispatcher's own constructor. The
        // pass number must rise by one per dispatch, as stillSincePass compares with the pass just
        // before.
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
        // The cheap conditions come first, and settled() last because it may work out the bounds
        // of each child. An algorithm must already exist: a pair met for the first time has to run
        // once to get its manifold.
        if (pair.m_algorithm && ours.passOverUnheard && unheard(*b0, *b1) &&
            settled(*o0, *o1, *pair.m_algorithm, scratch)) {
            pair.m_internalTmpValue = kPassedOver;
            return;
        }
        // Two bodies that have not moved would get the same contacts again, so the manifold can
        // stand. That fails if the pair was passed over as unheard earlier, since its points may
        // date from before a move; the mark then forces a fresh run.
        if (still0 && still1 && pair.m_algorithm && pair.m_internalTmpValue != kPassedOver)
            return;
        if (pair.m_algorithm && ballClearOfBox(*o0, *o1, *pair.m_algorithm, scratch))
            return;
        // The narrow phase runs now and brings the manifold up to date, so the mark is lifted. The
        // early returns above leave it in place.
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
    // Raised before the base class walks the pairs, so that the callbacks of one dispatch share a
    // number. deliverContacts also mixes it into the trigger digest.
    ++pass_;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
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
    // All 32 bits set in a row means that layer meets every other. ignoreLayerCollision clears and
    // sets single bits from there.
    for (auto& row : layerMatrix)
        row = 0xffffffffu;
}

WorldImpl::~WorldImpl()
{
    // Bodies leave the Bullet world while both still exist, so the world is not left holding
    // pointers to objects that have been freed.
    for (auto& b : bodies)
        removeFromWorld(*b);
}

// Bullet asks this when it is about to make a pair, not on each step. A change to the layer matrix
// or the ignored list therefore has no effect on pairs already made until the bodies are put back
// through readd().
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    // Both directions must agree: each side's group has to be in the other's mask. Objects that
    // carry no Body pass on the masks alone.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return !a || !b || world->pairAllowed(*a, *b);
}

bool WorldImpl::collidersIgnored(const Collider& a, const Collider& b) const
{
    // The lower id goes first, so ids 7 and 3 give the key (3, 7) whichever way round they are
    // asked. The binary search relies on ignoreCollision keeping the list sorted by the same key.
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
    // The filter works on whole bodies, as the broadphase does: a single ignored pair among their
    // parts keeps the two bodies from being paired.
    for (Collider* pa : a.parts)
        for (Collider* pb : b.parts)
            if (pa && pb && collidersIgnored(*pa, *pb))
                return false;
    return true;
}

// Does nothing for a body already in, so callers may ask again without harm; rebuildRigidbodies
// counts on that. Rigid bodies need their own Bullet call, which lets the world integrate them,
// while plain objects are only collided with.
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

// Keeps the solids store in step with the Bullet world. Static bodies are entered one by one,
// dynamic, kinematic and character bodies just announce a change of members, and triggers are left
// out altogether.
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

// Taking a body out drops its pairs and the contacts that go with them, and adding it makes the
// broadphase ask the filter afresh. That is how a changed layer or ignore rule reaches bodies that
// already overlap.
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
    // The length of each column of the world matrix is the scale along that local axis, parents
    // included. Signs are lost: a scale of -2 comes out as 2.
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
}

} // namespace physics_detail

namespace {

btTransform poseOf(const Transform& t)
{
    // Scale is not carried in the pose; makeShape builds it into the dimensions of the shape.
    return btTransform(bt(t.rotation()), bt(t.position()));
}

// Where a collider's shape sits in the world: its object's pose, moved to the collider's centre.
btTransform colliderPose(const Collider& c, const ShapeDesc& d)
{
    const Transform& t = c.transform();
    // A character stays upright and unscaled: its centre is added to the position as it is,
    // without the rotation or scale of the Transform. makeShape likewise takes its scale as one.
    if (componentCast<const CharacterController>(&c))
        return btTransform(btQuaternion::getIdentity(), bt(t.position() + d.center));
    return btTransform(bt(t.rotation()), bt(t.transformPoint(d.center)));
}

float maxOf(glm::vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

} // namespace

// --- service ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(&runtime), impl_(std::make_unique<WorldImpl>(runtime)) {}

PhysicsWorld::~PhysicsWorld()
{
    // Components that outlive the service (they should not) must not call into it.
    for (auto& [c, order] : impl_->colliders) {
        // The bodies are freed with impl_ after this destructor's own code, so body_ would be left
        // pointing at nothing. Clearing registered_ as well makes a late removeCollider or
        // removeRigidbody return at once.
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

void PhysicsWorld::setGravity(glm::vec3 g)
{
    impl_->world.setGravity(bt(g));
    // Bullet's own call hands the new gravity to active bodies, so the loop is needed to reach
    // those asleep. Bodies with useGravity off keep the zero that rigidbodyChanged gave them.
    for (auto& b : impl_->bodies)
        if (b->rigid && b->rigidbody && b->rigidbody->useGravity())
            b->rigid->setGravity(bt(g));
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

size_t PhysicsWorld::cachedShapeCount() const { return impl_->shapeCache.size(); }

void PhysicsWorld::setPassOverUnheard(bool on) noexcept { impl_->dispatcher.passOverUnheard = on; }

uint64_t PhysicsWorld::triggerDigest() const noexcept { return impl_->triggerDigest; }

uint64_t PhysicsWorld::triggerMessages() const noexcept { return impl_->triggerMessages; }

size_t PhysicsWorld::activeBodyCount() const
{
    size_t n = 0;
    for (auto& b : impl_->bodies)
        if (b->dynamic() && b->object->isActive())
            ++n;
    return n;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore)
{
    a = std::clamp(a, 0, 31);
    b = std::clamp(b, 0, 31);
    // Putting every body of both layers back into the broadphase is costly and reorders its pairs: only a
    // real change is worth it.
    if (layersCollide(a, b) == !ignore)
        return;
    // The matrix is kept symmetric by setting both directions, which is why layersCollide and
    // pairAllowed can look at one of the two bits.
    auto set = [&](int i, int j) {
        if (ignore)
            impl_->layerMatrix[i] &= ~layerBit(j);
        else
            impl_->layerMatrix[i] |= layerBit(j);
    };
    set(a, b);
    set(b, a);
    // Waiting changes are built first, so the loop goes through the bodies as they now stand.
    flush();
    for (auto& body : impl_->bodies)
        if (body->owner->layer() == a || body->owner->layer() == b)
            impl_->readd(*body);
}

bool PhysicsWorld::layersCollide(int a, int b) const noexcept
{
    return (impl_->layerMatrix[std::clamp(a, 0, 31)] & layerBit(std::clamp(b, 0, 31))) != 0;
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore)
{
    flush();
    // Ids are given at first need, and 0 means none yet. addCollider keeps an id already given, so
    // an ignored pair still holds after a collider is removed and added again.
    for (Collider* c : {&a, &b})
        if (c->id_ == 0)
            c->id_ = impl_->nextId++;
    std::pair<uint32_t, uint32_t> k(std::min(a.id_, b.id_), std::max(a.id_, b.id_));
    auto& v = impl_->ignored;
    // lower_bound finds either the entry or the place where it belongs, so inserting there keeps
    // the list sorted. If nothing changes, the function returns before the costly re-adding below.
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

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const
{
    return a.id_ && b.id_ && impl_->collidersIgnored(a, b);
}

// --- registration ----------------------------------------------------------------------------

namespace {

// The nearest active Rigidbody on the object or above it.
Rigidbody* findRigidbody(const Collider& c)
{
    // The search starts at the collider's own object, so a Rigidbody there wins over one on a
    // parent. One that is disabled is passed over and the search goes on upward.
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = componentCast<Rigidbody>(comp.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

void markRigidbody(WorldImpl& w, Rigidbody& rb)
{
    // The set keeps a component from being queued twice, and the list keeps the order in which
    // they were marked. The set holds colliders and Rigidbodies alike, by address.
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

void unmark(WorldImpl& w, const void* what)
{
    // A component that goes away must leave the set and the lists together, or the next flush
    // would follow a dangling pointer.
    if (w.queued.erase(what)) {
        std::erase(w.dirtyColliders, what);
        std::erase(w.dirtyRigidbodies, what);
    }
}

} // namespace

// Unlinks a body from everything that points at it and then frees it. The body_ checks matter
// because a part may already belong to a newer body, whose link must stay. The pointer is dead on
// return, since erasing the entry in bodies destroys the Body.
void WorldImpl::destroyBody(Body* body)
{
    if (!body)
        return;
    auto& w = *this;
    w.removeFromWorld(*body);
    for (Collider* p : body->parts)
        if (p && p->body_ == body)
            p->body_ = nullptr;
    if (body->rigidbody && body->rigidbody->body_ == body)
        body->rigidbody->body_ = nullptr;
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& b) { return b.get() == body; });
    if (it != w.bodies.end())
        w.bodies.erase(it);
}

// Only registers and queues the collider; its body is built at the next flush. The registration
// number decides the order of parts in a compound, so a collider that is removed and added again
// goes to the end.
void PhysicsWorld::addCollider(Collider& c)
{
    if (c.registered_)
        return;
    c.registered_ = true;
    c.world_ = this;
    if (c.id_ == 0)
        c.id_ = impl_->nextId++;
    impl_->colliders.emplace(&c, impl_->nextRegistration++);
    markCollider(*impl_, c);
}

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
            // The slot is emptied, not erased, so the other parts keep the index that part_ and
            // the compound's children share. The body is queued, and the rebuild closes the gap.
            for (auto& p : b->parts)
                if (p == &c)
                    p = nullptr;
            c.body_ = nullptr;
            if (b->rigidbody)
                markRigidbody(w, *b->rigidbody);
        } else {
            // A static, trigger or character body exists for this one collider, so it goes at
            // once, without waiting for a flush.
            w.destroyBody(b);
        }
    }
    c.body_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c)
{
    if (c.registered_)
        markCollider(*impl_, c);
}

void PhysicsWorld::addRigidbody(Rigidbody& rb)
{
    if (rb.registered_)
        return;
    rb.registered_ = true;
    rb.world_ = this;
    // The body itself is made at the next flush. Colliders below are queued too, because one that
    // had a static body of its own must give it up and join this Rigidbody.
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
    // Destroying the body clears body_ on its parts but builds nothing in its place. The colliders
    // are queued below, so the flush gives them a new home: a Rigidbody further up, or bodies of
    // their own.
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

// Applies settings to the live body at once, not at a flush. Before the first build there is no
// body and the call does nothing; rebuildRigidbodies calls it once the shape is set, which the
// inertia needs.
void PhysicsWorld::rigidbodyChanged(Rigidbody& rb)
{
    Body* b = rb.body_;
    if (!b || !b->rigid)
        return;
    btRigidBody& r = *b->rigid;
    bool kinematic = rb.isKinematic();
    bool wasKinematic = b->kind == BodyKind::Kinematic;
    // Bullet takes zero mass to mean a body that cannot be pushed, so a dynamic body is held to a
    // small positive mass. Kinematic ones are given that zero on purpose.
    float mass = std::max(rb.mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic)
        b->shape->calculateLocalInertia(mass, inertia);
    r.setMassProps(kinematic ? 0.0f : mass, inertia);
    r.updateInertiaTensor();
    r.setDamping(std::clamp(rb.drag(), 0.0f, 1.0f), std::clamp(rb.angularDrag(), 0.0f, 1.0f));
    r.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    int flags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.useGravity())
        flags |= BT_DISABLE_WORLD_GRAVITY;
    r.setFlags(flags);
    r.setGravity(rb.useGravity() ? impl_->world.getGravity() : btVector3(0, 0, 0));
    // setMassProps marks massless bodies static; a kinematic one must stay stepped.
    int cf = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
        cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(cf);
    // Group and mask are handed to Bullet when a body is added, so a change between kinematic and
    // dynamic means taking it out and putting it back. A body not yet in the world is added by
    // this same path.
    if (kinematic != wasKinematic || !b->inWorld) {
        b->kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        b->group = kinematic ? kKinematic : kDynamic;
        impl_->removeFromWorld(*b);
        impl_->addToWorld(*b);
        // Set a second time because adding a rigid body may make Bullet hand it the world's
        // gravity.
        r.setGravity(rb.useGravity() ? impl_->world.getGravity() : btVector3(0, 0, 0));
        if (kinematic) {
            r.setActivationState(DISABLE_DEACTIVATION);
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
            // For kinematic bodies Bullet reads the pose from the motion state at each step.
            // Starting it at the present pose keeps the body from jumping when it changes over.
            b->motion.pose = r.getWorldTransform();
        } else {
            r.forceActivationState(ACTIVE_TAG);
            r.activate(true);
        }
    }
}

// --- building bodies -------------------------------------------------------------------------

namespace {

// The cache holds weak pointers: shapes are shared by bodies of the same dimensions and go when
// the last body lets go. The dimensions must match exactly, bit for bit in effect, as floats are
// part of the key.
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
    // Dead entries are cleared out only when the map has grown to the mark, which is then set to
    // twice what is left, with 64 as the least. With 40 left the mark is 80; with 10 left it is
    // 64. This spreads the cost of a sweep over many insertions.
    if (w.shapeCacheSweepAt <= w.shapeCache.size()) {
        std::erase_if(w.shapeCache, [](const auto& entry) { return entry.second.expired(); });
        w.shapeCacheSweepAt = std::max<size_t>(64, w.shapeCache.size() * 2);
    }
    return shape;
}

// The Bullet shape of a collider at its object's current scale (cached by dimensions, meshes owned).
std::shared_ptr<btCollisionShape> makeShape(WorldImpl& w, const Collider& c, const ShapeDesc& d, Body& body)
{
    glm::vec3 s = componentCast<const CharacterController>(&c) ? glm::vec3(1.0f) : lossyScale(c.transform());
    switch (d.kind) {
    case ShapeDesc::Box: {
        glm::vec3 h = glm::max(d.halfExtents * s, glm::vec3(1e-3f));
        return cachedShape(w, 0, h.x, h.y, h.z, [](float x, float y, float z) -> std::shared_ptr<btCollisionShape> {
            return std::make_shared<btBoxShape>(btVector3(x, y, z));
        });
    }
    case ShapeDesc::Sphere: {
        // A sphere cannot be stretched, so the largest axis sets its size: radius 0.5 at scale (1,
        // 2, 1) gives 1.0. The floor keeps a zero scale from making an empty shape.
        float r = std::max(d.radius * maxOf(s), 1e-3f);
        return cachedShape(w, 1, r, 0, 0, [](float x, float, float) -> std::shared_ptr<btCollisionShape> {
            return std::make_shared<btSphereShape>(x);
        });
    }
    case ShapeDesc::Capsule: {
        int axis = std::clamp(d.axis, 0, 2);
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        float r = std::max(d.radius * across, 1e-3f);
        // The collider's height includes both round ends, while Bullet wants the length between
        // their centres. Height 2 with radius 0.5 gives 1. Height 0.8 with radius 0.5 would give
        // -0.2 and is held at 0, which is a sphere.
        float h = std::max(d.height * s[axis] - 2.0f * r, 0.0f);
        return cachedShape(w, 2 + axis, r, h, 0, [](float r, float h, float) -> std::shared_ptr<btCollisionShape> {
            return std::make_shared<btCapsuleShape>(r, h);
        });
    }
    case ShapeDesc::Mesh: {
        auto mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *d.vertices;
        const auto& idx = *d.indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // A triangle that names a vertex beyond the list is left out, and so are one or two
            // indices left over at the end. The vertices are scaled here, so a change of scale
            // calls for a new shape.
            if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size())
                continue;
            mesh->addTriangle(bt(v[idx[i]] * s), bt(v[idx[i + 1]] * s), bt(v[idx[i + 2]] * s));
        }
        // The tree built below needs something to stand on, so a mesh with no usable triangle gets
        // one of zero size.
        if (mesh->getNumTriangles() == 0)
            mesh->addTriangle(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 0));
        auto shape = std::make_shared<btBvhTriangleMeshShape>(mesh.get(), true);
        // Bullet's mesh shape keeps a pointer to the triangles and does not own them, so the body
        // holds them for as long as it holds the shape.
        body.mesh = std::move(mesh);
        return shape;
    }
    }
    return nullptr;
}

} // namespace

// Capsules along x and z come out of the same cache as y ones, turned in the compound or pose.
static btQuaternion capsuleTurn(const ShapeDesc& d)
{
    if (d.kind != ShapeDesc::Capsule || d.axis == 1)
        return btQuaternion::getIdentity();
    // Bullet's capsule stands along y. A quarter turn about z lays it along x and one about x lays
    // it along z; which end leads does not matter, as both are alike.
    return d.axis == 0 ? btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI) : btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
}

void PhysicsWorld::flush()
{
    auto& w = *impl_;
    if (!w.dirty)
        return;
    w.dirty = false;
    // Colliders go first because placing one may mark its Rigidbody, and the rebuild that follows
    // then picks up that mark in the same flush.
    placeColliders();
    rebuildRigidbodies();
}

// Each changed collider goes into its Rigidbody (marked for rebuilding) or into a body of its own.
void PhysicsWorld::placeColliders()
{
    auto& w = *impl_;
    // The list is taken over and the marks are lifted before any work is done, so a component
    // marked from here on is queued anew and not lost.
    auto colliders = std::move(w.dirtyColliders);
    w.dirtyColliders.clear();
    for (Collider* c : colliders)
        w.queued.erase(c);
    for (Collider* c : colliders) {
        // The collider leaves its old body first, as its kind or its Rigidbody may have changed. A
        // shared body is queued to be rebuilt without it, and a body of its own is destroyed.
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
        // Characters and meshes stand alone even below a Rigidbody, so no search is made for them.
        // rebuildRigidbodies leaves out the same kinds, and the two must agree or a collider would
        // end up in two bodies or none.
        Rigidbody* rb = (cc || mesh) ? nullptr : findRigidbody(*c);
        if (rb && !rb->registered_)
            rb = nullptr;
        // Solid colliders are left to the rebuild. A trigger gets a body of its own but remembers
        // the Rigidbody it rides on, which pairAllowed uses to keep the two from meeting.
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
        body->object->setUserPointer(body.get());
        int flags = body->object->getCollisionFlags();
        if (c->isTrigger())
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // New Bullet objects start out static. Characters and triggers that ride on a Rigidbody
        // change place from outside the solver, so they are marked kinematic instead.
        if (cc || (c->isTrigger() && rb))
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->object->setCollisionFlags(flags);
        if (body->kind == BodyKind::Static && !c->isTrigger())
            body->object->setFriction(1.0f);
        body->syncedVersion = c->transform().version();
        c->body_ = body.get();
        c->part_ = 0;
        w.addToWorld(*body);
        // Static bodies are put to sleep, so the world does not work out their bounds again on
        // each step; syncTransforms updates them when they move. The others must not fall asleep,
        // or pairs between two sleepers would be skipped.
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
    // The parts of all the waiting Rigidbodies are gathered before any body is changed, so the
    // search goes over a settled picture.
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
        // Sorted by registration number, so the child order does not depend on the order of the
        // search. The lookup with at() relies on each registered collider having an entry in the
        // map.
        std::sort(parts[i].begin(), parts[i].end(),
                  [&](Collider* a, Collider* b) { return w.colliders.at(a) < w.colliders.at(b); });
    }
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        Rigidbody& rb = *rigidbodies[i];
        if (!rb.registered_)
            continue;
        Body* body = rb.body_;
        if (!body) {
            auto owned = std::make_unique<Body>();
            body = owned.get();
            body->serial = w.nextSerial++;
            body->owner = &rb.gameObject();
            body->rigidbody = &rb;
            body->motion.pose = poseOf(rb.transform());
            // The body is made without a shape and takes its first pose from the motion state,
            // which is why the pose is set just before. The shape follows further down, before the
            // body enters the world.
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), &body->motion, nullptr);
            info.m_friction = 0.6f;
            auto rigid = std::make_unique<btRigidBody>(info);
            body->rigid = rigid.get();
            body->object = std::move(rigid);
            body->object->setUserPointer(body);
            // Velocities asked for before the body existed were kept on the component and are
            // handed over now. A body that is rebuilt keeps the velocities it has.
            body->rigid->setLinearVelocity(bt(rb.pendingVelocity_));
            body->rigid->setAngularVelocity(bt(rb.pendingAngularVelocity_));
            rb.body_ = body;
            w.bodies.push_back(std::move(owned));
        } else {
            // Taken out while its shape is changed, so Bullet keeps no pairs or contacts that
            // refer to the old children.
            w.removeFromWorld(*body);
        }
        for (Collider* p : body->parts)
            if (p && p->body_ == body)
                p->body_ = nullptr;
        body->parts = parts[i];
        body->childShapes.clear();
        body->compound.reset();
        const Transform& rt = rb.transform();
        btTransform rbPose = poseOf(rt);
        // One collider on the Rigidbody's own object, centred and not a capsule, has no offset or
        // turn to apply, so its shape is used directly. Anything else needs a compound, and with
        // no parts at all the compound is simply empty.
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
                // The child's place relative to the body: the world pose of the collider with the
                // body's pose taken off, then the capsule's turn. With no rotation, a body at x 10
                // and a collider at x 12 give a child at x 2.
                btTransform local = rbPose.inverse() * colliderPose(*c, d) * btTransform(capsuleTurn(d));
                body->compound->addChildShape(local, s.get());
                body->childShapes.push_back(std::move(s));
            }
            // The compound is owned by body->compound, so this pointer gets a deleter that does
            // nothing; an ordinary one would free it twice.
            body->shape = std::shared_ptr<btCollisionShape>(body->compound.get(), [](btCollisionShape*) {});
        }
        for (size_t k = 0; k < body->parts.size(); ++k) {
            body->parts[k]->body_ = body;
            // The index matches the child's place in the compound, which is how a contact's child
            // index leads back to its collider.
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

// --- stepping --------------------------------------------------------------------------------

namespace {

// Sets the pose in three places: the object, Bullet's interpolation and the motion state. If one
// were left behind, the old pose could come back through it. The body is also woken, since one
// asleep would not react to its new surroundings.
void teleport(Body& b, const btTransform& pose)
{
    b.object->setWorldTransform(pose);
    b.object->setInterpolationWorldTransform(pose);
    b.motion.pose = pose;
    if (b.rigid)
        b.rigid->activate(true);
}

void writeBack(Body& b)
{
    Transform& t = b.owner->transform();
    const btTransform& pose = b.object->getWorldTransform();
    t.setPosition(gl(pose.getOrigin()));
    t.setRotation(gl(pose.getRotation()));
    // Read after both setters, so that the physics' own write is not taken for a user's move at
    // the next sync.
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
        // The nearer fetch goes through the Body to its owner's Transform, so the Body itself is
        // asked for twice as far ahead: 32 places against 16. Both are bounded by the count.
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
            // The base is the user's pose if the Transform changed, and the physics pose
            // otherwise; only the parts asked for are replaced. A Transform moved to x 5 with a
            // rotation waiting gives x 5 with the new rotation.
            btTransform pose = base;
            if (b.movesPosition)
                pose.setOrigin(b.moveTarget.getOrigin());
            if (b.movesRotation)
                pose.setRotation(b.moveTarget.getRotation());
            b.movesPosition = b.movesRotation = false;
            return pose;
        };
        switch (b.kind) {
        case BodyKind::Dynamic:
            if (b.hasMoveTarget) {
                b.hasMoveTarget = false;
                teleport(b, merged(v != b.syncedVersion ? poseOf(t) : b.object->getWorldTransform()));
                // The merged pose can differ from the Transform, so it is written back, which also
                // records the new version. A plain user move needs only the version noted.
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
            b.motion.pose = b.hasMoveTarget ? b.moveTarget : (v != b.syncedVersion ? poseOf(t) : b.motion.pose);
            b.syncedVersion = v;
            break;
        case BodyKind::Static:
        case BodyKind::Trigger:
        case BodyKind::Character:
            if (v != b.syncedVersion) {
                // These kinds are built around exactly one collider and are destroyed with it, so
                // the first part is there. Bounds are updated by hand because the world does not
                // refresh those of sleeping bodies.
                Collider& c = *b.parts[0];
                ShapeDesc d = c.shape();
                b.object->setWorldTransform(colliderPose(c, d) * btTransform(capsuleTurn(d)));
                w.world.updateSingleAabb(b.object.get());
                b.syncedVersion = v;
                w.gridMoved(b);
            }
            break;
        }
    }
}

// One step in a fixed order: Transforms into Bullet, velocities noted, the simulation, poses back
// to Transforms, then contacts. Handlers thus run last and see Transforms that already hold the
// result of the step.
void PhysicsWorld::fixedStep(float dt)
{
    auto& w = *impl_;
    syncTransforms();
    // Kept because the solver changes velocities during the step; contact reports give the speed
    // of approach and not what is left of it after the impact.
    for (auto& bp : w.bodies)
        if (bp->rigid)
            bp->preStepVelocity = bp->rigid->getLinearVelocity();
    // Zero substeps tells Bullet to take a single step of the length given, without saving up time
    // or interpolating between steps.
    w.world.stepSimulation(dt, 0, dt);
    w.solids.movingChanged();
    // Sleeping dynamic bodies have not moved and are passed by, which also leaves the versions of
    // their Transforms alone. Kinematic ones are written back only after a requested move.
    for (auto& bp : w.bodies) {
        Body& b = *bp;
        if (b.kind == BodyKind::Dynamic && b.object->isActive())
            writeBack(b);
        else if (b.kind == BodyKind::Kinematic && b.hasMoveTarget) {
            b.hasMoveTarget = false;
            writeBack(b);
        }
    }
    deliverContacts();
}

// --- contacts --------------------------------------------------------------------------------

namespace {

struct Touch {
    // Both ids in one number, the lower in the high half: ids 3 and 7 give 3 shifted up by 32
    // bits, plus 7. Equal keys mean the same two colliders, whichever way round Bullet lists them.
    uint64_t key;
    Collider* a; // lower id
    Collider* b;
    const btPersistentManifold* manifold;
    bool aIsBody0;
    uint32_t order; // as found, so that equal keys keep it
};

// Nearer than this counts as touching; Bullet keeps points a little apart for a smooth rest.
constexpr btScalar kTouchDistance = 0.01f;

struct Event {
    bool enter;
    bool trigger;
    // Held as references that can be asked whether the collider still exists, since a handler of
    // an earlier event may have destroyed it.
    Ref<Collider> self, other;
    Collision collision;
};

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
    // The other's velocity as seen from self: moving at 3 along x towards something at rest gives
    // -3. Dynamic bodies use the velocity from before the step, kinematic ones their current
    // velocity, and those without a rigid body count as at rest.
    col.relativeVelocity = velocityOf(ob, true) - velocityOf(sb, true);
    glm::vec3 impulse(0.0f);
    for (size_t i = first; i < last; ++i) {
        const Touch& t = touches[i];
        const btPersistentManifold& m = *t.manifold;
        // Works out which side of the manifold self is on. If self has the lower id, it is body 0
        // exactly when aIsBody0 is set; if it has the higher id, the answer is the reverse.
        bool selfIsBody0 = (t.a == &self) == t.aIsBody0;
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            if (p.getDistance() > kTouchDistance)
                continue;
            Collider* c0 = bodyOf(m.getBody0())->partFor(p.m_index0);
            Collider* c1 = bodyOf(m.getBody1())->partFor(p.m_index1);
            // A manifold may hold points of other children of the same bodies, so points that do
            // not belong to this very pair of colliders are left out.
            if ((selfIsBody0 ? c0 : c1) != &self || (selfIsBody0 ? c1 : c0) != &other)
                continue;
            // Bullet's normal points at body 0.
            glm::vec3 n = gl(p.m_normalWorldOnB) * (selfIsBody0 ? 1.0f : -1.0f);
            glm::vec3 at = gl(selfIsBody0 ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
            col.contacts.push_back({at, n, p.getDistance()});
            impulse += n * p.getAppliedImpulse();
        }
    }
    col.impulse = impulse;
    return col;
}

} // namespace

// Turns Bullet's manifolds into enter and exit events. Touches are gathered and sorted by pair,
// then compared with the sorted pairs of the last step: new ones enter, missing ones exit and the
// rest stay silent. The handlers are called only once the new list is stored.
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
            // A part can be missing if its collider was removed and the body is not yet rebuilt.
            // Pairs that cannot hear each other are dropped here, so no event is made for them.
            if (!c0 || !c1 || c0 == c1 || !hears(*c0, *c1))
                continue;
            bool zeroFirst = c0->physicsId() < c1->physicsId();
            Collider* a = zeroFirst ? c0 : c1;
            Collider* b = zeroFirst ? c1 : c0;
            uint64_t key = (static_cast<uint64_t>(a->physicsId()) << 32) | b->physicsId();
            // Points of the same pair that follow one another in a manifold share one entry, since
            // describe() goes through the manifold's points itself.
            if (!touches.empty() && touches.back().key == key && touches.back().manifold == m)
                continue;
            touches.push_back({key, a, b, m, zeroFirst, static_cast<uint32_t>(touches.size())});
        }
    }
    // The order a stable sort would give, without its buffer.
    std::sort(touches.begin(), touches.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key || (x.key == y.key && x.order < y.order); });

    std::vector<Event> events;
    std::vector<PairRecord> now;
    size_t pi = 0;
    auto& prev = w.touching;
    // Makes the exit for both sides. There are no contact points left to describe, so a collision
    // carries just who the other was.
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
    for (size_t i = 0; i < touches.size();) {
        size_t j = i;
        while (j < touches.size() && touches[j].key == touches[i].key)
            ++j;
        const Touch& t = touches[i];
        // Both lists are sorted by key, so one walk is enough. With pairs 1 and 3 before and 2 and
        // 3 now, 1 is passed and exits, 2 has no match and enters, and 3 matches and gives no
        // event.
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
                // Described here, before any handler runs, because the manifolds and bodies read
                // by describe() may be gone once one has. Triggers carry no collision data.
                if (!trigger)
                    e.collision = describe(touches, i, j, self, other, self.body_, other.body_);
                events.push_back(std::move(e));
            }
        }
        now.push_back({t.key, Ref<Collider>(t.a), Ref<Collider>(t.b), trigger});
        i = j;
    }
    while (pi < prev.size())
        exitOf(prev[pi++]);
    // Stored before the handlers are called, so whatever they do is compared with this step's
    // pairs in the next one.
    w.touching = std::move(now);

    // Handlers may disable, destroy or add anything: every event is described before the first runs.
    for (Event& e : events) {
        Collider* self = e.self.tryGet();
        Collider* other = e.other.tryGet();
        if (!self || !other)
            continue;
        // The collider's own object hears first, then the object of its Rigidbody if that is
        // another one. The comparison keeps a handler from being called twice when both are the
        // same.
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
            targets[1] = &rb->gameObject();
        for (GameObject* target : targets) {
            if (!target)
                continue;
            // Goes by index and reads the size again on each turn, because a handler may add
            // components and so move the storage that an iterator would point into.
            for (size_t k = 0; k < target->components().size(); ++k) {
                Component* c = target->components()[k].get();
                if (!c->isActiveAndEnabled())
                    continue;
                if (e.trigger) {
                    // An earlier component's handler may have destroyed the other collider, and
                    // the message passes it by reference, so the remaining components of this
                    // object are not told.
                    if (!e.other.valid())
                        break;
                    // Each value is mixed in by exclusive or followed by a multiplication, so the
                    // digest depends on the order of the messages as well as on their content. Two
                    // runs can be compared by this one number together with the message count.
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
