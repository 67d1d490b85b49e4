// The navigation mesh's input and its tiles, for NavMeshService alone: the scene's sources as world triangles,
// and Recast's pipeline that turns them into Detour tiles, one per grid cell, on as many threads as asked.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/navigation/NavMeshService.h"

class dtNavMesh;

namespace engine {

class Runtime;

namespace navmesh {

// The flag every walkable polygon carries, and the only one the queries include.
inline constexpr unsigned short kWalkFlag = 1;

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    void add(glm::vec3 p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool empty() const { return min.x > max.x; }
};

// World triangles of all sources, in source order, each source's range with its bounds.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    struct Part {
        int firstTri = 0, triCount = 0;
        Bounds bounds;
        // Boxes are solid: what lies inside them is not floor (see clearInsideBox).
        bool box = false;
        bool walkable = true;
        glm::mat4 toLocal{1.0f};
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    std::vector<Part> parts;
    Bounds bounds;
    uint64_t hash = 0;
    int triangleCount() const { return static_cast<int>(areas.size()); }
};

struct Grid {
    float origin[3] = {0, 0, 0};
    float tileWorld = 1.0f;
    int width = 0, height = 0;
};

struct TileData {
    int tx = 0, ty = 0;
    std::vector<unsigned char> bytes;
    int polygons = 0;
};

// The world bounds of one source's triangles.
Bounds sourceBounds(const NavMeshSource& source);
std::vector<NavMeshSource*> activeSources(Runtime& rt);
// The sources' triangles with their walkable areas and the hash of all that goes into a build.
Geometry collect(const std::vector<NavMeshSource*>& sources, const NavMeshSettings& s);
// Builds the listed tiles on as many threads as asked; results come back in list order.
std::vector<TileData> buildTiles(const Geometry& g, const NavMeshSettings& s, const Grid& grid,
                                 const std::vector<std::pair<int, int>>& list);
bool addTileBytes(dtNavMesh& mesh, const TileData& tile);

} // namespace navmesh
} // namespace engine
