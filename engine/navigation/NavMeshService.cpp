// Navigation on Recast/Detour: a tiled mesh built in parallel from the scene's sources (at once, or
// tile by tile over the first frames), cached by input hash in memory and in the data folder, and patched
// tile by tile when a source comes or goes. The queries are in NavMeshQueries.cpp, the crowd that moves
// the agents in NavMeshCrowd.cpp, Recast's pipeline in NavMeshTiles.cpp.
#include "engine/navigation/NavMeshService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <DetourCommon.h>
#include <Recast.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshCacheFile.h"
#include "engine/navigation/NavMeshServiceImpl.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"

namespace engine {

using namespace navmesh;

// ---- The cache: built meshes by input hash, in this process and in the data folder's file.

namespace {

// Guards the map below, which every runtime in the process shares. Its meshes are const and held
// by shared_ptr, so one that was looked up stays valid after the lock is released or the entry is
// dropped.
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

// A mesh as the file keeps it: its grid, Detour's parameters and each tile's bytes, field by field.
std::vector<unsigned char> packMesh(const CachedMesh& m)
{
    std::vector<unsigned char> out;
    auto put = [&](const auto& v) {
        auto* b = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), b, b + sizeof v);
    };
    // Written first so that unpackMesh can refuse another tile format before reading further.
    // Fields go one by one, in fixed widths, so no struct padding reaches the file, and unpackMesh
    // has to read them in this same order.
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

} // namespace

void NavMeshService::Impl::remember(uint64_t hash, std::shared_ptr<const CachedMesh> m)
{
    if (!settings.cache)
        return;
    std::lock_guard lock(cacheMutex());
    if (cache().size() >= 8 && !cache().count(hash))
        cache().erase(cache().begin());
    cache()[hash] = std::move(m);
}

std::filesystem::path NavMeshService::Impl::diskFile() const
{
    return rt.options().dataDir / "navmesh.cache";
}

// The mesh for these inputs from the data folder. A file that is damaged, or holds no mesh for
// them, is said once here; the build that follows writes the file anew.
std::shared_ptr<const CachedMesh> NavMeshService::Impl::readDisk(uint64_t hash)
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
void NavMeshService::Impl::setAside(const std::string& why)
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

void NavMeshService::Impl::writeDisk(uint64_t hash, const CachedMesh& m)
{
    if (!rt.writesDataFolder())
        return;
    std::string why;
    if (!NavMeshCacheFile(diskFile()).store(hash, packMesh(m), why))
        rt.log().error("NavMeshService: cannot keep the navigation mesh for the next run: " + why);
}

// Whether Detour takes every tile of a mesh read from a file, tried on a mesh of its own.
bool NavMeshService::Impl::loads(const CachedMesh& m)
{
    dtNavMesh* trial = dtAllocNavMesh();
    bool ok = dtStatusSucceed(trial->init(&m.params));
    for (size_t i = 0; ok && i < m.tiles.size(); ++i)
        ok = m.tiles[i].tx >= 0 && m.tiles[i].tx < m.grid.width && m.tiles[i].ty >= 0 &&
             m.tiles[i].ty < m.grid.height && addTileBytes(*trial, m.tiles[i]);
    dtFreeNavMesh(trial);
    return ok;
}

bool NavMeshService::readsCacheFile(const std::filesystem::path& file, uint64_t key)
{
    std::vector<unsigned char> bytes;
    CachedMesh m;
    return NavMeshCacheFile(file).find(key, bytes) == NavMeshCacheFile::Found::Yes && unpackMesh(bytes, m) &&
           meshProblem(m).empty() && Impl::loads(m);
}

void NavMeshService::clearCache()
{
    // Clears only the meshes in memory. The disk file stays, and a reveal under way keeps its
    // source through its own shared_ptr.
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

// ---- Building, and the tiles coming in.

void NavMeshService::Impl::release()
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

Geometry NavMeshService::Impl::gather()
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

void NavMeshService::Impl::ensureReady()
{
    if (!built)
        build();
    else if (!dirty.empty())
        patch();
}

// The grid and Detour's parameters for the geometry, no tiles yet; null when it would hold too many.
std::shared_ptr<CachedMesh> NavMeshService::Impl::planFresh(const Geometry& g)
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

// Detour's mesh, query and crowd, with no tiles in yet; false when Detour refuses the parameters.
bool NavMeshService::Impl::open(const CachedMesh& m)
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

void NavMeshService::Impl::startReveal(Geometry g, std::shared_ptr<const CachedMesh> source, std::shared_ptr<CachedMesh> fresh, bool onDisk)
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
void NavMeshService::Impl::show(const std::vector<std::pair<int, int>>& cells)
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
void NavMeshService::Impl::complete()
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
std::vector<std::pair<int, int>> NavMeshService::Impl::nextCells(size_t most)
{
    Reveal& r = *reveal;
    std::vector<std::pair<int, int>> cells;
    for (; r.cursor < r.shown.size() && cells.size() < most; ++r.cursor)
        if (!r.shown[r.cursor])
            cells.emplace_back(static_cast<int>(r.cursor) % grid.width, static_cast<int>(r.cursor) / grid.width);
    return cells;
}

void NavMeshService::Impl::showAll()
{
    if (reveal)
        show(nextCells(reveal->shown.size()));
}

// The tiles a query box over [lo, hi] reads, as Detour picks them: every cell it overlaps.
void NavMeshService::Impl::showArea(glm::vec3 lo, glm::vec3 hi)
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
void NavMeshService::Impl::advance()
{
    if (reveal)
        show(nextCells(static_cast<size_t>(std::max(1, settings.tilesPerFrame))));
}

// A mesh left half built (the level closed early) is finished so the next start reads it.
void NavMeshService::Impl::finishForTheFile()
{
    if (reveal && !reveal->source && reveal->onDisk)
        showAll();
    reveal.reset();
}

bool NavMeshService::Impl::build()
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
void NavMeshService::Impl::patch()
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

NavMeshService::NavMeshService(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
NavMeshService::~NavMeshService() = default;

void NavMeshService::setSettings(const NavMeshSettings& settings)
{
    impl_->settings = settings;
    // Lower limits keep the divisions by cell size and tile size in the build meaningful.
    impl_->settings.tileSize = std::max(16, settings.tileSize);
    impl_->settings.cellSize = std::max(0.05f, settings.cellSize);
    impl_->settings.cellHeight = std::max(0.02f, settings.cellHeight);
    // The old mesh stays until the next build() or ensureReady() replaces it. This also applies a
    // new maxAgents, which is not part of the input hash.
    impl_->built = false;
}
const NavMeshSettings& NavMeshService::settings() const noexcept { return impl_->settings; }

bool NavMeshService::build() { return impl_->build(); }
bool NavMeshService::built() const noexcept { return impl_->built && impl_->mesh; }
const NavMeshBuildStats& NavMeshService::lastBuild() const noexcept { return impl_->stats; }

void NavMeshService::sourceChanged(NavMeshSource& source, bool added)
{
    Impl& m = *impl_;
    if (!m.built)
        return; // the first build sees it
    Bounds b;
    // A new source is measured as it is now, a leaving one by the bounds it was built with, since
    // that is the part of the mesh it shaped. One that was never built leaves `b` empty and queues
    // nothing.
    if (added)
        b = sourceBounds(source);
    else if (source.built_) {
        b.min = source.builtMin_;
        b.max = source.builtMax_;
    }
    if (!b.empty())
        m.dirty.push_back(b);
}

void NavMeshService::letGo()
{
    impl_->finishForTheFile();
    impl_->release();
    impl_->built = false;
    impl_->dirty.clear();
}

void NavMeshService::sceneUnloading() { letGo(); }

void NavMeshService::sceneLoaded() { impl_->build(); }

void NavMeshService::completeTiles() { impl_->showAll(); }

void NavMeshService::frameEnd()
{
    // Brings in this frame's tiles first. Source changes are gathered over the frame and patched
    // together, unless a query has already forced the patch.
    impl_->advance();
    if (impl_->built && !impl_->dirty.empty())
        impl_->patch();
}

} // namespace engine
