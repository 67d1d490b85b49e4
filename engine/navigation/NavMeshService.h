// The navigation mesh of the active scene (built from its NavMeshSource components) and the crowd
// that moves NavMeshAgents on it.
#pragma once

#include <filesystem>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/runtime/RuntimeService.h"

namespace engine {

class NavMeshSource;
class NavMeshAgent;

struct NavMeshSettings {
    float agentRadius = 0.5f;  // metres kept clear of walls and obstacles
    float agentHeight = 2.0f;  // clearance needed under overhangs
    float maxClimb = 0.4f;     // step height an agent walks up
    float maxSlope = 45.0f;    // degrees
    float cellSize = 0.3f;     // horizontal voxel size; smaller is finer and slower
    float cellHeight = 0.2f;
    int tileSize = 64;         // cells per tile side; tiles build in parallel and patch alone
    // How walkable areas are cut into regions: watershed gives the best polygons and is the
    // slowest; layers is fast and good for tiles; monotone is fastest with long thin polygons.
    enum class Partition { Watershed, Layers, Monotone };
    Partition partition = Partition::Layers;
    int maxAgents = 1024;
    int threads = 0;           // build threads; 0 uses the cores the process may run on
    // 0 builds the whole mesh at once. Otherwise the first build puts in only the tiles that queries and
    // agents' placements reach, and this many more at each frame's end; agents move once all are in.
    int tilesPerFrame = 0;
    bool cache = true;         // reuse a mesh already built from the same input in this process
};

struct NavMeshHit {
    bool hit = false;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct NavMeshBuildStats {
    double milliseconds = 0.0; // the build's, with the tiles that came in since
    int tiles = 0;    // in the mesh so far
    int polygons = 0;
    int triangles = 0; // input triangles
    int rebuiltTiles = 0; // by the last patch
    int pendingTiles = 0; // grid cells still to come in (see NavMeshSettings::tilesPerFrame)
    bool fromCache = false;
    uint64_t inputHash = 0;
};

class NavMeshService : public RuntimeService {
public:
    explicit NavMeshService(Runtime& runtime);
    ~NavMeshService() override;
    NavMeshService(const NavMeshService&) = delete;
    NavMeshService& operator=(const NavMeshService&) = delete;

    // Takes effect at the next build.
    void setSettings(const NavMeshSettings& settings);
    const NavMeshSettings& settings() const noexcept;

    // Builds from the active, enabled sources unless the mesh already matches them; true when a
    // mesh is ready. Queries and agents call it on first use.
    bool build();
    bool built() const noexcept;
    // Puts in at once every tile still to come (see NavMeshSettings::tilesPerFrame), as before a picture,
    // whose driver's memory the build threads' would otherwise add to.
    void completeTiles();
    // The mesh, its query and its crowd go now, the tiles still to come finished first for the data folder's
    // file; the next query or agent step builds them again and places the agents afresh.
    void letGo();
    const NavMeshBuildStats& lastBuild() const noexcept;

    // Corner points from `from` to `to` (both snapped to the mesh); empty when no path.
    // Ends at the closest reachable point when `to` cannot be reached.
    std::vector<glm::vec3> findPath(glm::vec3 from, glm::vec3 to);
    // The nearest point of the mesh within maxDistance.
    NavMeshHit samplePosition(glm::vec3 point, float maxDistance);
    // Walks the mesh surface from `from` toward `to`; hit is true (with the wall's point and
    // normal) when an edge stops it before `to`.
    NavMeshHit raycast(glm::vec3 from, glm::vec3 to);

    // Drops the process-wide cache of built meshes.
    static void clearCache();
    // Reads the mesh under `key` from a cache file as a start of the game does, and checks it as the game does
    // before Detour sees it; true when it passes and Detour takes every tile. For the fuzzer.
    static bool readsCacheFile(const std::filesystem::path& file, uint64_t key);

    // --- used by NavMeshSource and NavMeshAgent -------------------------------------------
    void sourceChanged(NavMeshSource& source, bool added);
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    // Moves the crowd once per frame by the scaled frame time; agents call it from Update.
    void stepAgents();
    void syncAgent(NavMeshAgent& agent);
    // Hands the agent's destination to the crowd, or clears its target when it wants none.
    bool requestMove(NavMeshAgent& agent);
    bool warpAgent(NavMeshAgent& agent, glm::vec3 position);

    void sceneUnloading() override;
    void sceneLoaded() override;
    void frameEnd() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
