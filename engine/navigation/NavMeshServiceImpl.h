// NavMeshService's inside, shared by its parts: the build and the cache (NavMeshService.cpp), the queries
// (NavMeshQueries.cpp) and the crowd (NavMeshCrowd.cpp).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshTiles.h"

namespace engine {

namespace navmesh {

inline constexpr float kAgentExtents[3] = {2.0f, 4.0f, 2.0f};
// An agent set down in an obstacle (a group member's offset inside a building) steps out to the street.
inline constexpr float kPlaceExtents[3] = {10.0f, 4.0f, 10.0f};
inline constexpr int kMaxPathPolys = 2048;
inline constexpr int kMaxStraight = 512;

// A whole mesh: its grid, Detour's parameters and every tile's bytes, as kept in memory and on disk.
struct CachedMesh {
    Grid grid;
    dtNavMeshParams params;
    std::vector<TileData> tiles;
};

inline glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

inline float wrapDegrees(float a)
{
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a - 180.0f;
}

} // namespace navmesh

struct NavMeshService::Impl {
    using Bounds = navmesh::Bounds;
    using Geometry = navmesh::Geometry;
    using Grid = navmesh::Grid;
    using TileData = navmesh::TileData;
    using CachedMesh = navmesh::CachedMesh;

    explicit Impl(Runtime& r) : rt(r) { filter.setIncludeFlags(navmesh::kWalkFlag); }
    ~Impl()
    {
        finishForTheFile();
        release();
    }

    Runtime& rt;
    NavMeshSettings settings;
    NavMeshBuildStats stats;
    Grid grid;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    bool built = false;
    std::vector<Bounds> dirty;
    std::vector<NavMeshAgent*> agents;
    uint64_t lastStepFrame = std::numeric_limits<uint64_t>::max();
    // Bumped whenever the mesh gains, loses or replaces a tile, or is opened anew.
    uint64_t revision = 0;
    // The last few samples: walkers of one group ask for the ground under the same target each frame.
    struct Sample {
        uint64_t revision = ~0ull;
        glm::vec3 point{0.0f};
        float reach = 0.0f;
        bool found = false;
        glm::vec3 at{0.0f};
    };
    std::array<Sample, 8> samples;
    size_t nextSample = 0;

    // A mesh still coming in: the tiles a query or an agent's placement reaches at once, the rest a fixed
    // number a frame in grid order. Never by the clock, and the same from the cache as from a build, so
    // every run has the same tiles at the same frame.
    struct Reveal {
        Geometry geometry;                        // to build what the source lacks
        std::shared_ptr<const CachedMesh> source; // every tile already, when the mesh was cached
        std::shared_ptr<CachedMesh> fresh;        // grid and parameters; its tiles once all are in
        std::vector<int> sourceTile;              // grid cell -> index in source->tiles, -1 for none
        std::vector<TileData> builtTiles;         // grid cell -> tile, as built
        std::vector<char> shown;                  // grid cell -> in the mesh
        size_t cursor = 0;                        // the next cell in grid order
        int left = 0;
        bool onDisk = false;
    };
    std::unique_ptr<Reveal> reveal;

    void release();
    Geometry gather();
    void ensureReady();
    // The grid and Detour's parameters for the geometry, no tiles yet; null when it would hold too many.
    std::shared_ptr<CachedMesh> planFresh(const Geometry& g);
    void remember(uint64_t hash, std::shared_ptr<const CachedMesh> m);
    std::filesystem::path diskFile() const;
    // The mesh for these inputs from the data folder. A file that is damaged, or holds no mesh for
    // them, is said once here; the build that follows writes the file anew.
    std::shared_ptr<const CachedMesh> readDisk(uint64_t hash);
    void writeDisk(uint64_t hash, const CachedMesh& m);
    // Moves a damaged cache file out of the way, saying why.
    void setAside(const std::string& why);
    // Detour's mesh, query and crowd, with no tiles in yet; false when Detour refuses the parameters.
    bool open(const CachedMesh& m);
    // Whether Detour takes every tile of a mesh read from a file, tried on a mesh of its own.
    static bool loads(const CachedMesh& m);
    void startReveal(Geometry g, std::shared_ptr<const CachedMesh> source, std::shared_ptr<CachedMesh> fresh, bool onDisk);
    // Puts the listed cells' tiles into the mesh, from the source or built (on the build threads).
    void show(const std::vector<std::pair<int, int>>& cells);
    // All in: a mesh built here is kept, in memory and in the data folder, as the tiles in grid order.
    void complete();
    // The cells not yet shown, in grid order from the cursor, at most `most`.
    std::vector<std::pair<int, int>> nextCells(size_t most);
    void showAll();
    // The tiles a query box over [lo, hi] reads, as Detour picks them: every cell it overlaps.
    void showArea(glm::vec3 lo, glm::vec3 hi);
    // The frame's share of the tiles still to come.
    void advance();
    // A mesh left half built (the level closed early) is finished so the next start reads it.
    void finishForTheFile();
    bool build();
    // Rebuilds only the tiles under the changed sources' bounds.
    void patch();
    dtPolyRef nearest(glm::vec3 p, const float* extents, float* out);
    dtCrowdAgentParams paramsOf(const NavMeshAgent& a) const;
    void noteApplied(NavMeshAgent& a) const;
    void place(NavMeshAgent& a);
    void placeAll();
    bool requestMove(NavMeshAgent& a);
};

} // namespace engine
