// Recast's pipeline for the navigation mesh: the sources' triangles gathered and hashed, and each grid cell's
// tile rasterized from the sources that reach into it, on a pool of build threads.
#include "engine/navigation/NavMeshTiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/navigation/NavMeshSource.h"
#include "engine/platform/Fnv.h"
#include "engine/runtime/Runtime.h"

namespace engine::navmesh {

// Turns scene geometry into Detour tile bytes in stages that share one Geometry. collect lays the
// sources' triangles end to end, marks which can be walked on and hashes them with the settings
// that shape a tile. buildTiles hands out grid cells to threads, and each runs buildTile, which
// only reads the Geometry and so needs no lock. addTileBytes puts a finished tile into a mesh. A
// cell with nothing to walk on gives a tile with empty bytes, which counts as a normal result.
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

namespace {

// A box face that looks down from the lowest level of all the geometry roofs nothing over, yet it is
// rasterized into every column it covers: the ground slab's underside doubles the city's spans.
void dropFloorUndersides(Geometry& g)
{
    if (g.bounds.empty())
        return;
    // The lowest vertex of all parts, so with box bottoms at -1 and 0 only the faces at -1 go.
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
            // Only boxes qualify: a mesh triangle at the lowest level may be ground that faces up.
            if (part.box && y(0) <= floorY && y(1) <= floorY && y(2) <= floorY)
                continue; // a face at the floor whose three corners lie on it faces down
            tris.insert(tris.end(), tri, tri + 3);
            areas.push_back(g.areas[static_cast<size_t>(t)]);
        }
        // Written after the loop, whose condition still reads the old range. Parts shift down by
        // what was dropped before them, so triangle numbers from before this call no longer hold.
        part.firstTri = first;
        part.triCount = static_cast<int>(areas.size()) - first;
    }
    g.tris = std::move(tris);
    g.areas = std::move(areas);
}

} // namespace

// A part's first triangle is the count of areas so far, so each triangle of a source must have its
// area before the next source is appended: three indices in tris go with one entry in areas.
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
            // clearInsideBox tests in the box's own space, where its faces line up with the axes
            // however the object is turned.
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
            // A face that looks down has a negative y and fails. With a limit of 45 degrees
            // cosSlope is about 0.707: a 30 degree ramp (0.866) passes, a 60 degree one (0.5) does
            // not. A triangle without area has length 0 and is never divided by it.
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
    Fnv h;
    h.bytes(g.verts.data(), g.verts.size() * sizeof(float));
    h.bytes(g.tris.data(), g.tris.size() * sizeof(int));
    h.bytes(g.areas.data(), g.areas.size());
    // The thread count stays out of the hash: it changes how fast tiles come, not what is in them.
    for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight})
        h.value(f);
    h.value(s.tileSize);
    h.value(s.partition);
    // The areas alone do not tell this: a box too steep to walk on has null areas either way, yet
    // clearInsideBox treats walkable and blocking boxes differently.
    for (const auto& part : g.parts)
        h.value(part.walkable);
    g.hash = h.h;
    return g;
}



namespace {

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
    // World up in local space. It must stay unnormalized: as o lies at world height 0, the
    // parameter along dir is then world height itself, and tmin and tmax become the heights where
    // the column enters and leaves the box.
    const glm::vec3 dir = glm::vec3(part.toLocal * glm::vec4(0, 1, 0, 0));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
            const float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
            const glm::vec3 o = glm::vec3(part.toLocal * glm::vec4(cx, 0, cz, 1));
            float tmin = std::numeric_limits<float>::lowest(), tmax = std::numeric_limits<float>::max();
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                // The column runs parallel to this pair of faces, so it lies between them for its
                // whole length or misses the box. An upright box comes here for x and z.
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
            // Say ch is 0.25, the tile's bottom -1, the climb 2 and the box reaches from 0 to 1.
            // Then sa is 4 - 2 = 2, and sb is 8 + 1 = 9 for an obstacle but 8 - 2 = 6 for a
            // walkable box, so the top surface at 8 is cleared on the first and kept on the
            // second.
            const int sa = static_cast<int>(std::floor((tmin - hf.bmin[1]) / hf.ch)) - climb;
            const int sb = static_cast<int>(std::ceil((tmax - hf.bmin[1]) / hf.ch)) + (part.walkable ? -2 : 1);
            // Only the area is cleared; the span stays solid, so the filters still count it when
            // they measure headroom.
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
    // Each is rounded against the agent. Height 1.9, climb 0.5 and radius 0.5 with ch 0.2 and cs
    // 0.3 give 10 cells of headroom, 2 of climb and 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Erosion eats walkableRadius cells inward from the field's rim, so the border must be wider
    // than that to leave the tile proper untouched. A radius of 2 and a tile of 64 cells give a
    // border of 5 and a field 74 wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Neighbours overlap by their borders: with origin 0, tileWorld 20 and pad 1, tile 1 covers 19
    // to 41. Height starts at the whole geometry's lowest point, so the tiles count height cells
    // from one level and their edges can meet.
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
        // The indices count from the start of the whole vertex array, so that is passed entire;
        // only triangles and areas are cut to the part.
        rcRasterizeTriangles(&ctx, g.verts.data(), nverts, &g.tris[static_cast<size_t>(part.firstTri) * 3],
                             &g.areas[static_cast<size_t>(part.firstTri)], part.triCount, *m.solid, cfg.walkableClimb);
    }
    if (!any)
        return out;
    // A second pass, because ground rasterized after a box was cleared would stay walkable inside
    // it.
    for (const auto& part : g.parts)
        if (part.box && part.triCount > 0 && part.bounds.max.x >= cfg.bmin[0] && part.bounds.min.x <= cfg.bmax[0] &&
            part.bounds.max.z >= cfg.bmin[2] && part.bounds.min.z <= cfg.bmax[2])
            clearInsideBox(*m.solid, part, cfg.walkableClimb);
    // This filter can make a null span walkable again, so it must run before the ledge filter or
    // it would undo that one's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid, *m.chf))
        return out;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf))
        return out;
    bool regions = false;
    // Only Watershed needs the distance field first. A value outside these three leaves regions
    // false and gives an empty tile.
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
    // The queries' filter takes only polygons with kWalkFlag; without this step the tile would
    // load but nothing could be found on it.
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
    // The copy outlives Detour's buffer, which came from dtAlloc and so must go back through
    // dtFree.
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
    // Pid 0 asks for the calling thread's own mask: pinned to 2 of 16 cores, it gives 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// Builds the listed tiles on as many threads as asked; results come back in list order.
std::vector<TileData> buildTiles(const Geometry& g, const NavMeshSettings& s, const Grid& grid,
                                 const std::vector<std::pair<int, int>>& tiles)
{
    // Sized in advance, so each thread writes its own slot without a lock and list order holds
    // whichever tile finishes first.
    std::vector<TileData> results(tiles.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < tiles.size();)
            results[i] = buildTile(g, s, grid, tiles[i].first, tiles[i].second);
    };
    size_t threads = s.threads > 0 ? static_cast<size_t>(s.threads) : usableCores();
    // An empty list gives 0 threads: the pool stays empty and the call to work below returns at
    // once.
    threads = std::min(threads, tiles.size());
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads put 3 in the pool.
    for (size_t i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    return results;
}

// An empty tile counts as added. False means Detour refused the bytes, for example because the
// cell still holds a tile, so an old one must be removed first.
bool addTileBytes(dtNavMesh& mesh, const TileData& tile)
{
    if (tile.bytes.empty())
        return true;
    // The mesh needs a block of its own: addTile writes links into it and, with DT_TILE_FREE_DATA,
    // the mesh frees it later. The caller's bytes stay as built and can be added to another mesh.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.bytes.size()), DT_ALLOC_PERM));
    std::memcpy(data, tile.bytes.data(), tile.bytes.size());
    if (dtStatusFailed(mesh.addTile(data, static_cast<int>(tile.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        // Ownership passes only on success, so a refused block is still freed here.
        dtFree(data);
        return false;
    }
    return true;
}

} // namespace engine::navmesh
