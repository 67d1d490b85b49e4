// Private to the physics .cpp files: the Bullet world and the bodies it holds for our components.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/backend/SolidGrid.h"
#include "engine/scene/GameObject.h"

namespace engine::physics_detail {

// Broadphase groups. Static things never pair with static things, kinematic ones never with
// static or kinematic ones; triggers pair with anything that moves.
enum Group : int {
    kStatic = 1 << 0,
    kDynamic = 1 << 1,
    kKinematic = 1 << 2, // kinematic bodies and character controllers
    kTriggerStatic = 1 << 3,
    kTriggerMoving = 1 << 4,
    kTriggers = kTriggerStatic | kTriggerMoving,
    kSolid = kStatic | kDynamic | kKinematic,
};

inline int maskFor(int group)
{
    switch (group) {
    case kStatic: return kDynamic | kTriggerMoving;
    case kDynamic: return kSolid | kTriggers;
    case kKinematic: return kDynamic | kTriggers;
    case kTriggerStatic: return kDynamic | kKinematic | kTriggerMoving;
    default: return kSolid | kTriggers;
    }
}

inline btVector3 bt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 gl(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion bt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

struct MotionState : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& in) override { pose = in; }
};

enum class BodyKind { Static, Dynamic, Kinematic, Trigger, Character };

// One Bullet collision object: a static collider, a trigger, a character, or a Rigidbody with its parts.
struct Body {
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<btCollisionObject> object; // a btRigidBody for Dynamic and Kinematic
    btRigidBody* rigid = nullptr;
    MotionState motion;
    std::shared_ptr<btCollisionShape> shape;          // the object's shape (cached, or owned below)
    std::unique_ptr<btCompoundShape> compound;        // several parts, or one part off the origin
    std::vector<std::shared_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btTriangleMesh> mesh;             // a mesh collider's triangles
    std::vector<Collider*> parts;                     // child index -> collider; null once removed
    Rigidbody* rigidbody = nullptr;                   // the body's own, or a trigger's attached one
    CharacterController* character = nullptr;
    GameObject* owner = nullptr;                      // whose Transform places the body
    uint32_t syncedVersion = 0;
    uint64_t serial = 0; // creation order
    int gridSlot = -1;   // a moving body's entry in the world's SolidGrid
    SolidGrid::Nearby nearby; // a character's statics round its last move
    int group = kStatic;
    bool inWorld = false;
    bool hasMoveTarget = false;
    // Which parts of the target a physics move set; the rest follows the Transform (or the body).
    bool movesPosition = false;
    bool movesRotation = false;
    btTransform moveTarget = btTransform::getIdentity();
    btVector3 preStepVelocity{0, 0, 0};
    // Where the last pass over the pairs found it (see Dispatcher).
    struct Seen {
        uint64_t pass = 0;
        bool still = false;
        bool missed = false; // a pair of it was passed over in this pass: the next finds it moved
        btTransform pose = btTransform::getIdentity();
        btVector3 min{0, 0, 0}, max{0, 0, 0};
        const btCollisionShape* shape = nullptr;
        int revision = 0;
    } seen;

    Collider* partFor(int index) const
    {
        if (compound && index >= 0 && static_cast<size_t>(index) < parts.size())
            return parts[static_cast<size_t>(index)];
        return parts.empty() ? nullptr : parts[0];
    }
    bool moving() const { return kind == BodyKind::Dynamic || kind == BodyKind::Kinematic || kind == BodyKind::Character; }
    bool dynamic() const { return kind == BodyKind::Dynamic; }
};

inline Body* bodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

// Whether trigger messages pass between two colliders: a trigger that names a tag hears of nothing else.
inline bool hears(const Collider& a, const Collider& b)
{
    auto passes = [](const Collider& trigger, const Collider& other) {
        return !trigger.isTrigger() || trigger.reportedTag().empty() ||
               other.gameObject().compareTag(trigger.reportedTag());
    };
    return passes(a, b) && passes(b, a);
}

// A touching pair between two steps, kept by handle so a destroyed collider is noticed, not read.
struct PairRecord {
    uint64_t key = 0;
    Ref<Collider> a, b;
    bool trigger = false;
};

struct WorldImpl;

// Statics, triggers and characters are plain collision objects, re-bounded where they are placed (a move, a
// Transform synced); only rigid bodies are placed by the step itself, so only they are re-bounded in it.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    // What the last step re-bounded, in order: all the SolidGrid needs to follow it.
    std::vector<btCollisionObject*> rebounded;
};

// A trigger only tells whether it touches: while neither side of a pair with a trigger has moved, grown
// or changed shape since the pair was last looked at, the answer kept in its manifold stands, and the
// narrow phase is not run again. Nor is it for a pair no trigger message can cross (see hears), as long as
// running it would make or drop no manifold: the solver meets the solid ones in the order Bullet keeps them,
// which every manifold made or dropped reshuffles. Solid pairs feed the solver and always run.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    uint64_t pass() const noexcept { return pass_; }
    btManifoldArray& scratch() noexcept { return scratch_; }
    bool passOverUnheard = true;

private:
    uint64_t pass_ = 0;
    btManifoldArray scratch_;
};

// Vetoes broadphase pairs: same body, layers that ignore each other, colliders told to ignore each other.
struct PairFilter : btOverlapFilterCallback {
    WorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl {
    explicit WorldImpl(Runtime& runtime);
    ~WorldImpl();

    Runtime& runtime;
    // Bullet builds its pools of contacts and pair algorithms whole, up front: its 4096 of each came to 4 MB
    // where the busiest level keeps some 600. Past the pool it allocates each one by itself.
    static btDefaultCollisionConstructionInfo poolSizes();
    btDefaultCollisionConfiguration config{poolSizes()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<Body>> bodies; // creation order, for a repeatable step
    // Registered colliders, each with when it came, so parts keep their order however they are found.
    std::unordered_map<Collider*, uint64_t> colliders;
    uint64_t nextRegistration = 0;
    std::vector<Rigidbody*> rigidbodies; // registered
    // What changed since the last flush, in the order it changed, each once.
    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyRigidbodies;
    std::unordered_set<const void*> queued;
    bool dirty = false;
    bool bodiesRemoved = false;
    uint32_t nextId = 1;
    std::vector<std::pair<uint32_t, uint32_t>> ignored; // sorted collider id pairs
    uint32_t layerMatrix[32];                            // bit j of [i]: layers i and j collide
    std::vector<PairRecord> touching;                    // sorted by key
    uint64_t triggerDigest = 0;
    uint64_t triggerMessages = 0;
    // Shared by dimensions while some collider holds them; a shape goes with its last collider, and
    // the entries it leaves are swept once they could outnumber the live ones.
    std::map<std::tuple<int, float, float, float>, std::weak_ptr<btCollisionShape>> shapeCache;
    size_t shapeCacheSweepAt = 64;
    std::vector<const btCollisionObject*> scratchObjects;
    std::vector<Collider*> scratchColliders;
    SolidGrid solids; // what a character's move may touch
    std::vector<const SolidGrid::Entry*> scratchSolids;
    uint64_t nextSerial = 1;

    bool pairAllowed(const Body& a, const Body& b) const;
    bool collidersIgnored(const Collider& a, const Collider& b) const;
    // A character's bounds after its move. It walks steadily, so it gets more room ahead than other bodies:
    // each time it outgrows the room, it goes back into the tree and is collided with both trees again.
    void reboundCharacter(btCollisionObject& object);
    // Removes the body from Bullet and adds it back, so its pairs are filtered afresh.
    void readd(Body& body);
    void addToWorld(Body& body);
    void removeFromWorld(Body& body);
    // The SolidGrid learns of a body added or removed, or (gridMoved) placed anew by its Transform.
    void gridAdded(Body& body);
    void gridRemoved(const Body& body);
    void gridMoved(Body& body)
    {
        if (body.kind == BodyKind::Static) {
            solids.staticRemoved(body);
            solids.staticAdded(body);
        } else if (body.kind == BodyKind::Character) {
            solids.moved(body);
        }
    }
    // Takes the body out of Bullet and frees it; its colliders and Rigidbody forget it.
    void destroyBody(Body* body);
    // The colliders by when they were registered (a stable order, unlike the map's).
    std::vector<Collider*> registeredColliders() const;
};

// The collider's scale as the object's matrix has it (absolute values).
glm::vec3 lossyScale(const Transform& t);

btTransform poseOf(const Transform& t);
// Where a collider's shape sits in the world: its object's pose, moved to the collider's centre.
btTransform colliderPose(const Collider& c, const ShapeDesc& d);
// Capsules along x and z come out of the same cache as y ones, turned in the compound or pose.
btQuaternion capsuleTurn(const ShapeDesc& d);

// Whether a sphere (world space) meets the shape placed at `pose`.
bool sphereMeetsShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius);

} // namespace engine::physics_detail
