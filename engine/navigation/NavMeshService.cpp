// Navigation on Recast/Detour: a tiled mesh built in parallel from the scene's sources (at once, or
// tile by tile over the first frames), cached by input hash, patched tile by tile when a source comes or
// goes, and a crowd for the agents.
#include "engine/navigation/NavMeshService.h"

#include "engine/platform/Fnv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshCacheFile.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr float kAgentExtents[3] = {2.0f, 4.0f, 2.0f};
// An agent set down in an obstacle (a group member's offset inside a building) steps out to the street.
constexpr float kPlaceExtents[3] = {10.0f, 4.0f, 10.0f};
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxStraight = 512;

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

using Hasher = Fnv;

Bounds sourceBounds(const NavMeshSource& source)
{
    std::vector<float> verts;
    std::vector<int> tris;
    source.appendTriangles(verts, tris);
    Bounds b;
    for (size_t i = 0; i + 2 < verts.size(); i += 3)
        b.add({verts[i], verts[i + 1], verts[i + 2]});
    return b;
}

std::vector<NavMeshSource*> activeSources(Runtime& rt)
{
    auto all = rt.findObjectsOfType<NavMeshSource>();
    std::erase_if(all, [](NavMeshSource* s) { return !s->isActiveAndEnabled(); });
    return all;
}

// A box face that looks down from the lowest level of all the geometry roofs nothing over, yet it is
// rasterized into every column it covers: the ground slab's underside doubles the city's spans.
void dropFloorUndersides(Geometry& g)
{
    if (g.bounds.empty())
        return;
    const float floorY = g.bounds.min.y;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(g.tris.size());
    areas.reserve(g.areas.size());
    for (auto& part : g.parts) {
        const int first = static_cast<int>(areas.size());
        for (int t = part.firstTri; t < part.firstTri + part.triCount; ++t) {
            const int* tri = &g.tris[static_cast<size_t>(t) * 3];
            auto y = [&](int k) { return g.verts[static_cast<size_t>(tri[k]) * 3 + 1]; };
            if (part.box && y(0) <= floorY && y(1) <= floorY && y(2) <= floorY)
                continue; // a face at the floor whose three corners lie on it faces down
            tris.insert(tris.end(), tri, tri + 3);
            areas.push_back(g.areas[static_cast<size_t>(t)]);
        }
        part.firstTri = first;
        part.triCount = static_cast<int>(areas.size()) - first;
    }
    g.tris = std::move(tris);
    g.areas = std::move(areas);
}

Geometry collect(const std::vector<NavMeshSource*>& sources, const NavMeshSettings& s)
{
    Geometry g;
    const float cosSlope = std::cos(glm::radians(s.maxSlope));
    for (NavMeshSource* source : sources) {
        const size_t firstVert = g.verts.size();
        Geometry::Part part;
        part.firstTri = g.triangleCount();
        part.triCount = source->appendTriangles(g.verts, g.tris);
        part.walkable = source->walkable;
        if (source->shape == NavMeshSource::Shape::Box) {
            part.box = true;
            part.toLocal = glm::inverse(source->transform().localToWorld());
            part.lo = source->center - source->size * 0.5f;
            part.hi = source->center + source->size * 0.5f;
        }
        for (size_t i = firstVert; i + 2 < g.verts.size(); i += 3)
            part.bounds.add({g.verts[i], g.verts[i + 1], g.verts[i + 2]});
        for (int t = part.firstTri; t < part.firstTri + part.triCount; ++t) {
            auto vert = [&](int k) {
                const float* p = &g.verts[static_cast<size_t>(g.tris[static_cast<size_t>(t * 3 + k)]) * 3];
                return glm::vec3(p[0], p[1], p[2]);
            };
            glm::vec3 n = glm::cross(vert(1) - vert(0), vert(2) - vert(0));
            float len = glm::length(n);
            bool flat = len > 0.0f && n.y / len >= cosSlope;
            g.areas.push_back(source->walkable && flat ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
        if (!part.bounds.empty()) {
            g.bounds.add(part.bounds.min);
            g.bounds.add(part.bounds.max);
        }
        g.parts.push_back(part);
    }
    dropFloorUndersides(g);
    Hasher h;
    h.bytes(g.verts.data(), g.verts.size() * sizeof(float));
    h.bytes(g.tris.data(), g.tris.size() * sizeof(int));
    h.bytes(g.areas.data(), g.areas.size());
    for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight})
        h.value(f);
    h.value(s.tileSize);
    h.value(s.partition);
    for (const auto& part : g.parts)
        h.value(part.walkable);
    g.hash = h.h;
    return g;
}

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

// A box's surfaces rasterize as a hollow shell: the ground under it (or inside it) would still
// look like floor with headroom. Spans whose top lies inside the box, or just under its bottom,
// are cleared; a walkable box keeps its top surface.
void clearInsideBox(rcHeightfield& hf, const Geometry::Part& part, int climb)
{
    auto column = [&](float world, float origin) { return static_cast<int>(std::floor((world - origin) / hf.cs)); };
    const int x0 = std::max(0, column(part.bounds.min.x, hf.bmin[0]));
    const int x1 = std::min(hf.width - 1, column(part.bounds.max.x, hf.bmin[0]));
    const int z0 = std::max(0, column(part.bounds.min.z, hf.bmin[2]));
    const int z1 = std::min(hf.height - 1, column(part.bounds.max.z, hf.bmin[2]));
    const glm::vec3 dir = glm::vec3(part.toLocal * glm::vec4(0, 1, 0, 0));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
            const float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
            const glm::vec3 o = glm::vec3(part.toLocal * glm::vec4(cx, 0, cz, 1));
            float tmin = std::numeric_limits<float>::lowest(), tmax = std::numeric_limits<float>::max();
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                if (std::abs(dir[k]) < 1e-8f) {
                    miss = o[k] < part.lo[k] || o[k] > part.hi[k];
                    continue;
                }
                float a = (part.lo[k] - o[k]) / dir[k], b = (part.hi[k] - o[k]) / dir[k];
                tmin = std::max(tmin, std::min(a, b));
                tmax = std::min(tmax, std::max(a, b));
                miss = tmin > tmax;
            }
            if (miss)
                continue;
            const int sa = static_cast<int>(std::floor((tmin - hf.bmin[1]) / hf.ch)) - climb;
            const int sb = static_cast<int>(std::ceil((tmax - hf.bmin[1]) / hf.ch)) + (part.walkable ? -2 : 1);
            for (rcSpan* span = hf.spans[x + z * hf.width]; span; span = span->next)
                if (static_cast<int>(span->smax) >= sa && static_cast<int>(span->smax) <= sb)
                    span->area = RC_NULL_AREA;
        }
}

// Recast pipeline for one tile, rasterizing only the sources that reach into it (with its border).
TileData buildTile(const Geometry& g, const NavMeshSettings& s, const Grid& grid, int tx, int ty)
{
    TileData out;
    out.tx = tx;
    out.ty = ty;
    rcContext ctx(false);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = grid.origin[0] + static_cast<float>(tx) * grid.tileWorld - pad;
    cfg.bmin[1] = g.bounds.min.y;
    cfg.bmin[2] = grid.origin[2] + static_cast<float>(ty) * grid.tileWorld - pad;
    cfg.bmax[0] = grid.origin[0] + static_cast<float>(tx + 1) * grid.tileWorld + pad;
    cfg.bmax[1] = g.bounds.max.y + s.agentHeight;
    cfg.bmax[2] = grid.origin[2] + static_cast<float>(ty + 1) * grid.tileWorld + pad;

    struct Owned {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Owned()
        {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } m;

    if (!rcCreateHeightfield(&ctx, *m.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return out;
    const int nverts = static_cast<int>(g.verts.size() / 3);
    bool any = false;
    for (const auto& part : g.parts) {
        if (part.triCount == 0 || part.bounds.max.x < cfg.bmin[0] || part.bounds.min.x > cfg.bmax[0] ||
            part.bounds.max.z < cfg.bmin[2] || part.bounds.min.z > cfg.bmax[2])
            continue;
        any = true;
        rcRasterizeTriangles(&ctx, g.verts.data(), nverts, &g.tris[static_cast<size_t>(part.firstTri) * 3],
                             &g.areas[static_cast<size_t>(part.firstTri)], part.triCount, *m.solid, cfg.walkableClimb);
    }
    if (!any)
        return out;
    for (const auto& part : g.parts)
        if (part.box && part.triCount > 0 && part.bounds.max.x >= cfg.bmin[0] && part.bounds.min.x <= cfg.bmax[0] &&
            part.bounds.max.z >= cfg.bmin[2] && part.bounds.min.z <= cfg.bmax[2])
            clearInsideBox(*m.solid, part, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid, *m.chf))
        return out;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf))
        return out;
    bool regions = false;
    switch (s.partition) {
    case NavMeshSettings::Partition::Watershed:
        regions = rcBuildDistanceField(&ctx, *m.chf) &&
                  rcBuildRegions(&ctx, *m.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
        break;
    case NavMeshSettings::Partition::Layers:
        regions = rcBuildLayerRegions(&ctx, *m.chf, cfg.borderSize, cfg.minRegionArea);
        break;
    case NavMeshSettings::Partition::Monotone:
        regions = rcBuildRegionsMonotone(&ctx, *m.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
        break;
    }
    if (!regions)
        return out;
    if (!rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset))
        return out;
    if (m.cset->nconts == 0 || !rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh))
        return out;
    if (m.pmesh->npolys == 0 ||
        !rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.dmesh))
        return out;
    for (int i = 0; i < m.pmesh->npolys; ++i)
        m.pmesh->flags[i] = m.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof p);
    p.verts = m.pmesh->verts;
    p.vertCount = m.pmesh->nverts;
    p.polys = m.pmesh->polys;
    p.polyAreas = m.pmesh->areas;
    p.polyFlags = m.pmesh->flags;
    p.polyCount = m.pmesh->npolys;
    p.nvp = m.pmesh->nvp;
    p.detailMeshes = m.dmesh->meshes;
    p.detailVerts = m.dmesh->verts;
    p.detailVertsCount = m.dmesh->nverts;
    p.detailTris = m.dmesh->tris;
    p.detailTriCount = m.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    p.tileX = tx;
    p.tileY = ty;
    rcVcopy(p.bmin, m.pmesh->bmin);
    rcVcopy(p.bmax, m.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size))
        return out;
    out.bytes.assign(data, data + size);
    out.polygons = m.pmesh->npolys;
    dtFree(data);
    return out;
}

// The cores this process may run on: a build pinned to one core gains nothing from fifteen threads.
size_t usableCores()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Builds the listed tiles on as many threads as asked; results come back in list order.
std::vector<TileData> buildTiles(const Geometry& g, const NavMeshSettings& s, const Grid& grid,
                                 const std::vector<std::pair<int, int>>& tiles)
{
    std::vector<TileData> results(tiles.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < tiles.size();)
            results[i] = buildTile(g, s, grid, tiles[i].first, tiles[i].second);
    };
    size_t threads = s.threads > 0 ? static_cast<size_t>(s.threads) : usableCores();
    threads = std::min(threads, tiles.size());
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    return results;
}

struct CachedMesh {
    Grid grid;
    dtNavMeshParams params;
    std::vector<TileData> tiles;
};

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}
std::map<uint64_t, std::shared_ptr<const CachedMesh>>& cache()
{
    static std::map<uint64_t, std::shared_ptr<const CachedMesh>> c;
    return c;
}

bool addTileBytes(dtNavMesh& mesh, const TileData& tile)
{
    if (tile.bytes.empty())
        return true;
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.bytes.size()), DT_ALLOC_PERM));
    std::memcpy(data, tile.bytes.data(), tile.bytes.size());
    if (dtStatusFailed(mesh.addTile(data, static_cast<int>(tile.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return false;
    }
    return true;
}

// A mesh as the file keeps it: its grid, Detour's parameters and each tile's bytes, field by field.
std::vector<unsigned char> packMesh(const CachedMesh& m)
{
    std::vector<unsigned char> out;
    auto put = [&](const auto& v) {
        auto* b = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), b, b + sizeof v);
    };
    put(static_cast<int32_t>(DT_NAVMESH_VERSION));
    for (float f : m.grid.origin)
        put(f);
    put(m.grid.tileWorld);
    put(static_cast<int32_t>(m.grid.width));
    put(static_cast<int32_t>(m.grid.height));
    for (float f : m.params.orig)
        put(f);
    put(m.params.tileWidth);
    put(m.params.tileHeight);
    put(static_cast<int32_t>(m.params.maxTiles));
    put(static_cast<int32_t>(m.params.maxPolys));
    put(static_cast<uint32_t>(m.tiles.size()));
    for (const TileData& t : m.tiles) {
        put(static_cast<int32_t>(t.tx));
        put(static_cast<int32_t>(t.ty));
        put(static_cast<int32_t>(t.polygons));
        put(static_cast<uint32_t>(t.bytes.size()));
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    return out;
}

// False for bytes that are not a whole mesh of this build's Detour.
bool unpackMesh(const std::vector<unsigned char>& in, CachedMesh& m)
{
    size_t at = 0;
    auto get = [&](auto& v) {
        if (in.size() - at < sizeof v)
            return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    int32_t version = 0, width = 0, height = 0, maxTiles = 0, maxPolys = 0;
    uint32_t count = 0;
    bool ok = get(version) && version == DT_NAVMESH_VERSION;
    // Through a local: GCC 12 at -O3 takes a read into an array element for an overflow.
    for (float& f : m.grid.origin) {
        float v = 0.0f;
        ok = ok && get(v);
        f = v;
    }
    ok = ok && get(m.grid.tileWorld) && get(width) && get(height);
    for (float& f : m.params.orig) {
        float v = 0.0f;
        ok = ok && get(v);
        f = v;
    }
    ok = ok && get(m.params.tileWidth) && get(m.params.tileHeight) && get(maxTiles) && get(maxPolys) && get(count);
    if (!ok || width <= 0 || height <= 0 || maxTiles <= 0 || maxPolys <= 0 ||
        count > static_cast<uint32_t>(std::min(maxTiles, navcache::kMaxTiles)))
        return false;
    m.grid.width = width;
    m.grid.height = height;
    m.params.maxTiles = maxTiles;
    m.params.maxPolys = maxPolys;
    m.tiles.resize(count);
    for (TileData& t : m.tiles) {
        int32_t tx = 0, ty = 0, polygons = 0;
        uint32_t size = 0;
        if (!get(tx) || !get(ty) || !get(polygons) || !get(size) || size > in.size() - at)
            return false;
        t.tx = tx;
        t.ty = ty;
        t.polygons = polygons;
        t.bytes.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return at == in.size();
}

// What is wrong with a mesh read back, before Detour or the grid's arrays see any of it; empty when nothing.
std::string meshProblem(const CachedMesh& m)
{
    std::string why = navcache::gridProblem(m.grid.width, m.grid.height, m.grid.tileWorld, m.grid.origin, m.params);
    std::vector<char> seen(why.empty() ? static_cast<size_t>(m.grid.width) * static_cast<size_t>(m.grid.height) : 0);
    for (size_t i = 0; why.empty() && i < m.tiles.size(); ++i) {
        const TileData& t = m.tiles[i];
        if (t.tx < 0 || t.tx >= m.grid.width || t.ty < 0 || t.ty >= m.grid.height ||
            std::exchange(seen[static_cast<size_t>(t.tx + t.ty * m.grid.width)], 1))
            why = "a tile outside its grid, or twice in it";
        else if (!t.bytes.empty())
            why = navcache::tileProblem(t.bytes.data(), t.bytes.size(), t.tx, t.ty, m.params);
    }
    return why;
}

glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

float wrapDegrees(float a)
{
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a - 180.0f;
}

} // namespace

struct NavMeshService::Impl {
    explicit Impl(Runtime& r) : rt(r) { filter.setIncludeFlags(kWalkFlag); }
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

    void release()
    {
        ++revision;
        for (NavMeshAgent* a : agents)
            a->crowdIndex_ = -1;
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }

    Geometry gather()
    {
        auto sources = activeSources(rt);
        Geometry g = collect(sources, settings);
        for (size_t i = 0; i < sources.size(); ++i) {
            sources[i]->builtMin_ = g.parts[i].bounds.min;
            sources[i]->builtMax_ = g.parts[i].bounds.max;
            sources[i]->built_ = true;
        }
        return g;
    }

    void ensureReady()
    {
        if (!built)
            build();
        else if (!dirty.empty())
            patch();
    }

    // The grid and Detour's parameters for the geometry, no tiles yet; null when it would hold too many.
    std::shared_ptr<CachedMesh> planFresh(const Geometry& g)
    {
        auto fresh = std::make_shared<CachedMesh>();
        Grid& gr = fresh->grid;
        gr.tileWorld = static_cast<float>(settings.tileSize) * settings.cellSize;
        gr.origin[0] = g.bounds.min.x;
        gr.origin[1] = g.bounds.min.y;
        gr.origin[2] = g.bounds.min.z;
        gr.width = std::max(1, static_cast<int>(std::ceil((g.bounds.max.x - g.bounds.min.x) / gr.tileWorld)));
        gr.height = std::max(1, static_cast<int>(std::ceil((g.bounds.max.z - g.bounds.min.z) / gr.tileWorld)));
        int tileBits = dtIlog2(dtNextPow2(static_cast<unsigned int>(gr.width * gr.height)));
        if (tileBits > 14) {
            rt.log().error("NavMeshService: too many tiles (" + std::to_string(gr.width * gr.height) +
                           "); raise tileSize or cellSize");
            return nullptr;
        }
        dtNavMeshParams& p = fresh->params;
        std::memset(&p, 0, sizeof p);
        rcVcopy(p.orig, gr.origin);
        p.tileWidth = gr.tileWorld;
        p.tileHeight = gr.tileWorld;
        p.maxTiles = 1 << tileBits;
        p.maxPolys = 1 << (22 - tileBits);
        return fresh;
    }

    void remember(uint64_t hash, std::shared_ptr<const CachedMesh> m)
    {
        if (!settings.cache)
            return;
        std::lock_guard lock(cacheMutex());
        if (cache().size() >= 8 && !cache().count(hash))
            cache().erase(cache().begin());
        cache()[hash] = std::move(m);
    }

    std::filesystem::path diskFile() const { return rt.options().dataDir / "navmesh.cache"; }

    // The mesh for these inputs from the data folder. A file that is damaged, or holds no mesh for
    // them, is said once here; the build that follows writes the file anew.
    std::shared_ptr<const CachedMesh> readDisk(uint64_t hash)
    {
        NavMeshCacheFile file(diskFile());
        std::vector<unsigned char> bytes;
        std::string why;
        auto found = file.find(hash, bytes, &why);
        auto m = std::make_shared<CachedMesh>();
        if (found == NavMeshCacheFile::Found::Yes) {
            why = unpackMesh(bytes, *m) ? meshProblem(*m) : "a mesh cut short";
            if (why.empty())
                return m;
            why = file.path().string() + " is damaged (" + why + ")";
            found = NavMeshCacheFile::Found::Damaged;
        }
        if (found == NavMeshCacheFile::Found::NoMatch)
            rt.log().info("NavMeshService: " + file.path().string() +
                          " holds no navigation mesh for this scene as it is now; building it");
        else if (found != NavMeshCacheFile::Found::NoFile)
            setAside(why);
        return nullptr;
    }

    // Out of the way, so that the next start neither trips on it again nor loses it to the rebuilt file.
    void setAside(const std::string& why)
    {
        if (!rt.writesDataFolder()) {
            rt.log().error("NavMeshService: " + why + "; building the navigation mesh for this run");
            return;
        }
        std::string failed;
        const auto aside = NavMeshCacheFile(diskFile()).setAside(failed);
        rt.log().error("NavMeshService: " + why + "; " + (aside.empty() ? failed : "set aside as " + aside.string()) +
                       "; building the navigation mesh again");
    }

    void writeDisk(uint64_t hash, const CachedMesh& m)
    {
        if (!rt.writesDataFolder())
            return;
        std::string why;
        if (!NavMeshCacheFile(diskFile()).store(hash, packMesh(m), why))
            rt.log().error("NavMeshService: cannot keep the navigation mesh for the next run: " + why);
    }

    // Detour's mesh, query and crowd, with no tiles in yet; false when Detour refuses the parameters.
    bool open(const CachedMesh& m)
    {
        release();
        ++revision;
        grid = m.grid;
        stats.polygons = 0;
        stats.tiles = 0;
        mesh = dtAllocNavMesh();
        if (dtStatusFailed(mesh->init(&m.params)))
            return false;
        query = dtAllocNavMeshQuery();
        query->init(mesh, 4096);
        crowd = dtAllocCrowd();
        crowd->init(settings.maxAgents, std::max(2.0f, settings.agentRadius * 2.0f), mesh);
        return true;
    }

    // Whether Detour takes every tile of a mesh read from a file, tried on a mesh of its own.
    static bool loads(const CachedMesh& m)
    {
        dtNavMesh* trial = dtAllocNavMesh();
        bool ok = dtStatusSucceed(trial->init(&m.params));
        for (size_t i = 0; ok && i < m.tiles.size(); ++i)
            ok = m.tiles[i].tx >= 0 && m.tiles[i].tx < m.grid.width && m.tiles[i].ty >= 0 &&
                 m.tiles[i].ty < m.grid.height && addTileBytes(*trial, m.tiles[i]);
        dtFreeNavMesh(trial);
        return ok;
    }

    void startReveal(Geometry g, std::shared_ptr<const CachedMesh> source, std::shared_ptr<CachedMesh> fresh, bool onDisk)
    {
        auto r = std::make_unique<Reveal>();
        const size_t cells = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height);
        r->geometry = std::move(g);
        r->shown.assign(cells, 0);
        r->left = static_cast<int>(cells);
        r->onDisk = onDisk;
        if (source) {
            r->sourceTile.assign(cells, -1);
            for (size_t i = 0; i < source->tiles.size(); ++i)
                r->sourceTile[static_cast<size_t>(source->tiles[i].tx + source->tiles[i].ty * grid.width)] = static_cast<int>(i);
            r->source = std::move(source);
        } else {
            r->builtTiles.resize(cells);
            r->fresh = std::move(fresh);
        }
        reveal = std::move(r);
        stats.pendingTiles = reveal->left;
    }

    // Puts the listed cells' tiles into the mesh, from the source or built (on the build threads).
    void show(const std::vector<std::pair<int, int>>& cells)
    {
        if (cells.empty())
            return;
        const auto start = std::chrono::steady_clock::now();
        Reveal& r = *reveal;
        auto add = [&](const TileData& t) {
            if (t.bytes.empty())
                return;
            ++revision;
            if (addTileBytes(*mesh, t)) {
                stats.polygons += t.polygons;
                ++stats.tiles;
            } else
                rt.log().error("NavMeshService: Detour refuses the tile at " + std::to_string(t.tx) + ", " + std::to_string(t.ty));
        };
        if (r.source) {
            for (auto [x, y] : cells)
                if (int i = r.sourceTile[static_cast<size_t>(x + y * grid.width)]; i >= 0)
                    add(r.source->tiles[static_cast<size_t>(i)]);
        } else {
            auto tiles = buildTiles(r.geometry, settings, grid, cells);
            for (TileData& t : tiles) {
                add(t);
                r.builtTiles[static_cast<size_t>(t.tx + t.ty * grid.width)] = std::move(t);
            }
        }
        for (auto [x, y] : cells)
            r.shown[static_cast<size_t>(x + y * grid.width)] = 1;
        r.left -= static_cast<int>(cells.size());
        stats.pendingTiles = r.left;
        stats.milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (r.left == 0)
            complete();
    }

    // All in: a mesh built here is kept, in memory and in the data folder, as the tiles in grid order.
    void complete()
    {
        Reveal& r = *reveal;
        if (!r.source) {
            for (TileData& t : r.builtTiles)
                if (!t.bytes.empty())
                    r.fresh->tiles.push_back(std::move(t));
            remember(r.geometry.hash, r.fresh);
            if (r.onDisk)
                writeDisk(r.geometry.hash, *r.fresh);
        }
        reveal.reset();
        stats.pendingTiles = 0;
    }

    // The cells not yet shown, in grid order from the cursor, at most `most`.
    std::vector<std::pair<int, int>> nextCells(size_t most)
    {
        Reveal& r = *reveal;
        std::vector<std::pair<int, int>> cells;
        for (; r.cursor < r.shown.size() && cells.size() < most; ++r.cursor)
            if (!r.shown[r.cursor])
                cells.emplace_back(static_cast<int>(r.cursor) % grid.width, static_cast<int>(r.cursor) / grid.width);
        return cells;
    }

    void showAll()
    {
        if (reveal)
            show(nextCells(reveal->shown.size()));
    }

    // The tiles a query box over [lo, hi] reads, as Detour picks them: every cell it overlaps.
    void showArea(glm::vec3 lo, glm::vec3 hi)
    {
        if (!reveal)
            return;
        auto cell = [&](float v, int axis, int count) {
            return std::clamp(static_cast<int>(std::floor((v - grid.origin[axis]) / grid.tileWorld)), 0, count - 1);
        };
        // A hair wider than the box: one tile too many costs time, one too few a wrong answer.
        const float hair = grid.tileWorld * 1e-3f;
        std::vector<std::pair<int, int>> cells;
        for (int y = cell(lo.z - hair, 2, grid.height); y <= cell(hi.z + hair, 2, grid.height); ++y)
            for (int x = cell(lo.x - hair, 0, grid.width); x <= cell(hi.x + hair, 0, grid.width); ++x)
                if (!reveal->shown[static_cast<size_t>(x + y * grid.width)])
                    cells.emplace_back(x, y);
        show(cells);
    }

    // The frame's share of the tiles still to come.
    void advance()
    {
        if (reveal)
            show(nextCells(static_cast<size_t>(std::max(1, settings.tilesPerFrame))));
    }

    // A mesh left half built (the level closed early) is finished so the next start reads it.
    void finishForTheFile()
    {
        if (reveal && !reveal->source && reveal->onDisk)
            showAll();
        reveal.reset();
    }

    bool build()
    {
        auto start = std::chrono::steady_clock::now();
        Geometry g = gather();
        if (built && g.hash == stats.inputHash) {
            dirty.clear();
            return mesh != nullptr;
        }
        dirty.clear();
        reveal.reset();
        release();
        built = true;
        stats = {};
        stats.inputHash = g.hash;
        stats.triangles = g.triangleCount();
        if (g.bounds.empty()) {
            placeAll();
            return false;
        }

        std::shared_ptr<const CachedMesh> cached;
        if (settings.cache) {
            std::lock_guard lock(cacheMutex());
            if (auto it = cache().find(g.hash); it != cache().end())
                cached = it->second;
        }
        const bool onDisk = settings.cache && !rt.options().dataDir.empty();
        if (!cached && onDisk) {
            cached = readDisk(g.hash);
            if (cached && !loads(*cached)) {
                // Sound as a file but not as tiles (another Detour's, say): built afresh, and the file with it.
                setAside(diskFile().string() + " holds a navigation mesh that does not load");
                cached = nullptr;
            }
            if (cached)
                remember(g.hash, cached);
        }
        stats.fromCache = cached != nullptr;
        std::shared_ptr<CachedMesh> fresh;
        if (!cached) {
            fresh = planFresh(g);
            if (!fresh) {
                placeAll();
                return false;
            }
        }
        if (!open(cached ? *cached : *fresh)) {
            rt.log().error("NavMeshService: cannot set up the navigation mesh");
            release();
            placeAll();
            return false;
        }
        startReveal(std::move(g), cached, fresh, onDisk);
        if (settings.tilesPerFrame <= 0)
            showAll();
        // Tiles that come in from here on add their own time.
        stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        placeAll(); // shows the tiles under the agents
        return true;
    }

    // Rebuilds only the tiles under the changed sources' bounds.
    void patch()
    {
        showAll(); // a patch is laid over the whole mesh
        if (!mesh) {
            built = false;
            build();
            return;
        }
        auto start = std::chrono::steady_clock::now();
        Geometry g = gather();
        if (g.hash == stats.inputHash) {
            dirty.clear();
            return;
        }
        const float pad = (std::ceil(settings.agentRadius / settings.cellSize) + 3.0f) * settings.cellSize;
        std::vector<std::pair<int, int>> list;
        for (const Bounds& b : dirty) {
            if (b.empty())
                continue;
            int x0 = static_cast<int>(std::floor((b.min.x - pad - grid.origin[0]) / grid.tileWorld));
            int x1 = static_cast<int>(std::floor((b.max.x + pad - grid.origin[0]) / grid.tileWorld));
            int y0 = static_cast<int>(std::floor((b.min.z - pad - grid.origin[2]) / grid.tileWorld));
            int y1 = static_cast<int>(std::floor((b.max.z + pad - grid.origin[2]) / grid.tileWorld));
            for (int y = std::max(0, y0); y <= std::min(grid.height - 1, y1); ++y)
                for (int x = std::max(0, x0); x <= std::min(grid.width - 1, x1); ++x)
                    if (std::find(list.begin(), list.end(), std::pair{x, y}) == list.end())
                        list.emplace_back(x, y);
        }
        dirty.clear();
        // The grid's height range is kept; geometry reaching past it wants a fresh build.
        g.bounds.min.y = std::min(g.bounds.min.y, grid.origin[1]);
        auto tiles = buildTiles(g, settings, grid, list);
        for (const TileData& t : tiles) {
            ++revision;
            if (dtTileRef ref = mesh->getTileRefAt(t.tx, t.ty, 0))
                mesh->removeTile(ref, nullptr, nullptr);
            addTileBytes(*mesh, t);
        }
        stats.inputHash = g.hash;
        stats.triangles = g.triangleCount();
        stats.rebuiltTiles = static_cast<int>(list.size());
        stats.fromCache = false;
        stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    dtPolyRef nearest(glm::vec3 p, const float* extents, float* out)
    {
        dtPolyRef ref = 0;
        if (!query)
            return 0;
        showArea(p - vec(extents), p + vec(extents));
        query->findNearestPoly(&p.x, extents, &filter, &ref, out);
        return ref;
    }

    dtCrowdAgentParams paramsOf(const NavMeshAgent& a) const
    {
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof p);
        p.radius = std::max(0.05f, a.radius);
        p.height = std::max(0.1f, a.height);
        p.maxAcceleration = std::max(0.0f, a.acceleration);
        p.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        p.separationWeight = 2.0f;
        return p;
    }

    void noteApplied(NavMeshAgent& a) const
    {
        a.appliedSpeed_ = a.speed;
        a.appliedAccel_ = a.acceleration;
        a.appliedRadius_ = a.radius;
        a.appliedHeight_ = a.height;
        a.appliedStopped_ = a.isStopped;
    }

    void place(NavMeshAgent& a)
    {
        a.crowdIndex_ = -1;
        a.hasPath_ = false;
        a.pathPending_ = false;
        a.velocity_ = glm::vec3(0.0f);
        float pos[3];
        const bool near = crowd && nearest(a.transform().position(), kAgentExtents, pos);
        if (crowd && !near && nearest(a.transform().position(), kPlaceExtents, pos))
            a.transform().setPosition({pos[0], pos[1], pos[2]});
        else if (!near) {
            if (!a.reportedOffMesh_) {
                a.reportedOffMesh_ = true;
                rt.log().error("NavMeshAgent on '" + a.gameObject().name() + "' is not on a navigation mesh");
            }
            return;
        }
        dtCrowdAgentParams p = paramsOf(a);
        a.crowdIndex_ = crowd->addAgent(pos, &p);
        if (a.crowdIndex_ < 0) {
            rt.log().error("NavMeshAgent on '" + a.gameObject().name() + "': the crowd is full (maxAgents " +
                           std::to_string(settings.maxAgents) + ")");
            return;
        }
        noteApplied(a);
        if (a.wantsDestination_)
            requestMove(a);
    }

    void placeAll()
    {
        for (NavMeshAgent* a : agents)
            place(*a);
    }

    bool requestMove(NavMeshAgent& a)
    {
        if (a.crowdIndex_ < 0)
            return false;
        if (!a.wantsDestination_) {
            crowd->resetMoveTarget(a.crowdIndex_);
            return true;
        }
        float target[3];
        dtPolyRef ref = nearest(a.destination_, kAgentExtents, target);
        if (!ref || !crowd->requestMoveTarget(a.crowdIndex_, ref, target)) {
            a.wantsDestination_ = false;
            a.hasPath_ = false;
            a.pathPending_ = false;
            return false;
        }
        a.pathPending_ = true;
        a.remaining_ = glm::distance(a.transform().position(), vec(target));
        return true;
    }
};

NavMeshService::NavMeshService(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
NavMeshService::~NavMeshService() = default;

void NavMeshService::setSettings(const NavMeshSettings& settings)
{
    impl_->settings = settings;
    impl_->settings.tileSize = std::max(16, settings.tileSize);
    impl_->settings.cellSize = std::max(0.05f, settings.cellSize);
    impl_->settings.cellHeight = std::max(0.02f, settings.cellHeight);
    impl_->built = false;
}
const NavMeshSettings& NavMeshService::settings() const noexcept { return impl_->settings; }

bool NavMeshService::build() { return impl_->build(); }
bool NavMeshService::built() const noexcept { return impl_->built && impl_->mesh; }
const NavMeshBuildStats& NavMeshService::lastBuild() const noexcept { return impl_->stats; }

bool NavMeshService::readsCacheFile(const std::filesystem::path& file, uint64_t key)
{
    std::vector<unsigned char> bytes;
    CachedMesh m;
    return NavMeshCacheFile(file).find(key, bytes) == NavMeshCacheFile::Found::Yes && unpackMesh(bytes, m) &&
           meshProblem(m).empty() && Impl::loads(m);
}

void NavMeshService::clearCache()
{
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

std::vector<glm::vec3> NavMeshService::findPath(glm::vec3 from, glm::vec3 to)
{
    Impl& m = *impl_;
    m.ensureReady();
    m.showAll(); // a path may cross any tile
    std::vector<glm::vec3> out;
    float spos[3], epos[3];
    dtPolyRef sref = m.nearest(from, kAgentExtents, spos);
    dtPolyRef eref = m.nearest(to, kAgentExtents, epos);
    if (!sref || !eref)
        return out;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    m.query->findPath(sref, eref, spos, epos, &m.filter, polys.data(), &npolys, kMaxPathPolys);
    if (npolys == 0)
        return out;
    if (polys[static_cast<size_t>(npolys - 1)] != eref)
        m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], epos, epos, nullptr);
    std::vector<float> straight(kMaxStraight * 3);
    int n = 0;
    m.query->findStraightPath(spos, epos, polys.data(), npolys, straight.data(), nullptr, nullptr, &n, kMaxStraight);
    for (int i = 0; i < n; ++i)
        out.push_back(vec(&straight[static_cast<size_t>(i) * 3]));
    return out;
}

NavMeshHit NavMeshService::samplePosition(glm::vec3 point, float maxDistance)
{
    Impl& m = *impl_;
    m.ensureReady();
    NavMeshHit hit;
    // The same question on the same mesh has the same answer, and its tiles are already in.
    const Impl::Sample* known = nullptr;
    for (const Impl::Sample& s : m.samples)
        if (s.revision == m.revision && s.point == point && s.reach == maxDistance)
            known = &s;
    float pos[3];
    if (known) {
        if (!known->found)
            return hit;
        pos[0] = known->at.x;
        pos[1] = known->at.y;
        pos[2] = known->at.z;
    } else {
        const float ext[3] = {maxDistance, maxDistance, maxDistance};
        const bool found = m.nearest(point, ext, pos) != 0;
        // Kept under the revision after the query: the tiles it brought in are part of its answer.
        m.samples[m.nextSample] = {m.revision, point, maxDistance, found, found ? vec(pos) : glm::vec3(0.0f)};
        m.nextSample = (m.nextSample + 1) % m.samples.size();
        if (!found)
            return hit;
    }
    float d = glm::distance(point, vec(pos));
    if (d > maxDistance)
        return hit;
    hit.hit = true;
    hit.position = vec(pos);
    hit.distance = d;
    hit.normal = glm::vec3(0, 1, 0);
    return hit;
}

NavMeshHit NavMeshService::raycast(glm::vec3 from, glm::vec3 to)
{
    Impl& m = *impl_;
    m.ensureReady();
    m.showAll();
    NavMeshHit out;
    float start[3];
    dtPolyRef sref = m.nearest(from, kAgentExtents, start);
    if (!sref) {
        out.hit = true;
        out.position = from;
        return out;
    }
    dtPolyRef path[256];
    dtRaycastHit h;
    std::memset(&h, 0, sizeof h);
    h.path = path;
    h.maxPath = 256;
    m.query->raycast(sref, start, &to.x, &m.filter, 0, &h);
    glm::vec3 s = vec(start);
    if (h.t >= std::numeric_limits<float>::max()) {
        out.position = to;
        out.distance = glm::distance(s, to);
        return out;
    }
    glm::vec3 p = s + (to - s) * h.t;
    if (h.pathCount > 0)
        m.query->getPolyHeight(path[h.pathCount - 1], &p.x, &p.y);
    out.hit = true;
    out.position = p;
    out.normal = vec(h.hitNormal);
    out.distance = glm::distance(s, p);
    return out;
}

void NavMeshService::sourceChanged(NavMeshSource& source, bool added)
{
    Impl& m = *impl_;
    if (!m.built)
        return; // the first build sees it
    Bounds b;
    if (added)
        b = sourceBounds(source);
    else if (source.built_) {
        b.min = source.builtMin_;
        b.max = source.builtMax_;
    }
    if (!b.empty())
        m.dirty.push_back(b);
}

void NavMeshService::addAgent(NavMeshAgent& agent)
{
    Impl& m = *impl_;
    if (std::find(m.agents.begin(), m.agents.end(), &agent) == m.agents.end())
        m.agents.push_back(&agent);
    if (!m.built || !m.dirty.empty())
        m.ensureReady(); // a build places every agent, this one included
    else
        m.place(agent);
}

void NavMeshService::removeAgent(NavMeshAgent& agent)
{
    Impl& m = *impl_;
    if (agent.crowdIndex_ >= 0 && m.crowd)
        m.crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasPath_ = false;
    agent.pathPending_ = false;
    agent.velocity_ = glm::vec3(0.0f);
    std::erase(m.agents, &agent);
}

void NavMeshService::stepAgents()
{
    Impl& m = *impl_;
    const uint64_t frame = m.rt.time().frameCount();
    if (frame == m.lastStepFrame)
        return;
    m.lastStepFrame = frame;
    m.ensureReady();
    const float dt = m.rt.time().deltaTime();
    // Agents wait for the whole mesh, so no path is planned over part of it.
    if (!m.crowd || dt <= 0.0f || m.reveal)
        return;
    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0)
            continue;
        if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAccel_ || a->radius != a->appliedRadius_ ||
            a->height != a->appliedHeight_ || a->isStopped != a->appliedStopped_) {
            dtCrowdAgentParams p = m.paramsOf(*a);
            m.crowd->updateAgentParameters(a->crowdIndex_, &p);
            m.noteApplied(*a);
        }
    }
    // Long frames are split so avoidance and integration stay stable.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / 0.05f)), 1, 4);
    for (int i = 0; i < steps; ++i)
        m.crowd->update(dt / static_cast<float>(steps), nullptr);
}

void NavMeshService::syncAgent(NavMeshAgent& a)
{
    Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd)
        return;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    const float dt = m.rt.time().deltaTime();
    const glm::vec3 pos = vec(ag->npos);
    switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        a.pathPending_ = true;
        a.remaining_ = glm::distance(pos, vec(ag->targetPos));
        break;
    case DT_CROWDAGENT_TARGET_VALID: {
        a.pathPending_ = false;
        a.hasPath_ = true;
        float d = 0.0f;
        glm::vec3 prev = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            glm::vec3 c = vec(&ag->cornerVerts[i * 3]);
            d += glm::distance(prev, c);
            prev = c;
        }
        const bool endInSight = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!endInSight)
            d += glm::distance(prev, vec(ag->targetPos));
        a.remaining_ = d;
        if (endInSight && !ag->partial && d <= std::max(a.stoppingDistance, 0.05f)) {
            m.crowd->resetMoveTarget(a.crowdIndex_);
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            a.hasPath_ = false;
            a.wantsDestination_ = false;
        }
        break;
    }
    case DT_CROWDAGENT_TARGET_FAILED:
        a.pathPending_ = false;
        a.hasPath_ = false;
        a.wantsDestination_ = false;
        break;
    default:
        a.pathPending_ = false;
        a.hasPath_ = false;
        break;
    }
    a.velocity_ = vec(ag->vel);
    if (dt <= 0.0f)
        return;
    Transform& t = a.transform();
    t.setPosition(pos);
    glm::vec3 flat(a.velocity_.x, 0.0f, a.velocity_.z);
    if (glm::length(flat) > 0.1f) {
        glm::vec3 f = t.forward();
        float current = glm::degrees(std::atan2(f.x, f.z));
        float wanted = glm::degrees(std::atan2(flat.x, flat.z));
        float step = std::clamp(wrapDegrees(wanted - current), -a.angularSpeed * dt, a.angularSpeed * dt);
        t.setRotation(glm::angleAxis(glm::radians(current + step), glm::vec3(0, 1, 0)));
    }
}

bool NavMeshService::requestMove(NavMeshAgent& agent) { return impl_->requestMove(agent); }

bool NavMeshService::warpAgent(NavMeshAgent& a, glm::vec3 position)
{
    Impl& m = *impl_;
    m.ensureReady();
    float pos[3];
    if (!m.crowd || !m.nearest(position, kAgentExtents, pos))
        return false;
    if (a.crowdIndex_ >= 0)
        m.crowd->removeAgent(a.crowdIndex_);
    a.wantsDestination_ = false;
    a.transform().setPosition(vec(pos));
    if (std::find(m.agents.begin(), m.agents.end(), &a) == m.agents.end())
        m.agents.push_back(&a);
    m.place(a);
    a.remaining_ = 0.0f;
    return a.crowdIndex_ >= 0;
}

void NavMeshService::sceneUnloading()
{
    impl_->finishForTheFile();
    impl_->release();
    impl_->built = false;
    impl_->dirty.clear();
}

void NavMeshService::sceneLoaded() { impl_->build(); }

void NavMeshService::frameEnd()
{
    impl_->advance();
    if (impl_->built && !impl_->dirty.empty())
        impl_->patch();
}

} // namespace engine
