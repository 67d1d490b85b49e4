// Private to the physics .cpp files: what a character's sweep may touch, found by cells on the ground plane.
// Walking Bullet's trees for every walker's move costs a cache miss per node; the city's statics never move,
// so they sit in a grid built once, and the moving bodies in one rebuilt after each step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace engine::physics_detail {

struct Body;

class SolidGrid {
public:
    struct Entry {
        btVector3 lo, hi; // the broadphase bounds
        const btCollisionObject* object = nullptr; // null once the body left
        uint64_t serial = 0; // creation order, which gathering keeps
        int next = -1;       // the next moving entry in the same cell
        int cell = -1;
    };

    // A static body came, went or moved. Gameplay switches colliders off and on all the time, so one change
    // files or strikes just that body; the grid is built again only once the late-comers pile up.
    void staticAdded(Body& body);
    void staticRemoved(const Body& body);
    // Moving bodies came or went.
    void membersChanged() noexcept { membersStale_ = movingStale_ = true; }
    // Moving bodies moved other than by a character's own move (a step, a teleport).
    void movingChanged() noexcept { movingStale_ = true; }
    // A character moved itself: its entry follows without rebuilding anything.
    void moved(const Body& body);

    // The statics round one asker's last query (see gather).
    struct Nearby {
        btVector3 lo{1, 1, 1}, hi{0, 0, 0}; // holds nothing at first
        uint32_t revision = 0;
        std::vector<int> statics;
    };

    // Solids whose bounds meet the box, by creation order, each once. An asker that comes back to about the same
    // place passes its Nearby, where the statics round it are kept between calls.
    void gather(const std::vector<std::unique_ptr<Body>>& bodies, const btVector3& lo, const btVector3& hi,
                std::vector<const Entry*>& out, Nearby* near = nullptr);

private:
    struct Area {
        float x0 = 0, z0 = 0, cell = 4;
        int nx = 0, nz = 0;
        int column(float x) const noexcept;
        int row(float z) const noexcept;
    };
    void buildStatics(const std::vector<std::unique_ptr<Body>>& bodies);
    void buildMoving(const std::vector<std::unique_ptr<Body>>& bodies);
    void link(int index);
    void unlink(int index);
    int cellOf(const Entry& e) const noexcept;
    // Each live-or-struck static filed where the box reaches, once (its index).
    template <typename Take>
    void eachStatic(const btVector3& lo, const btVector3& hi, Take&& take);

    bool staticsStale_ = true, movingStale_ = true, membersStale_ = true;

    // Statics: each entry in every cell it covers (cell -> first, count into staticIndex_); the few that
    // cover most of the map are always looked at.
    Area statics_;
    std::vector<Entry> staticEntries_;
    std::vector<int> staticFirst_, staticIndex_, staticLarge_;
    std::vector<int> staticLate_; // filed since the last build, looked at by every query
    std::vector<uint32_t> staticStamp_;
    uint32_t stamp_ = 0;
    uint32_t staticRevision_ = 1; // moves on as statics are filed; a Nearby of another revision is stale

    // Moving bodies: each in the one cell of its centre; a query reaches out by the largest half size.
    Area moving_;
    std::vector<Body*> movingBodies_;
    std::vector<Entry> movingEntries_;
    std::vector<int> movingHead_, movingLarge_, movingOutside_;
    float movingReach_ = 0;
};

} // namespace engine::physics_detail
