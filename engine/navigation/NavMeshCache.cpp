// Every field read through memcpy: the bytes come from a file and need not be aligned.
#include "engine/navigation/NavMeshCache.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <DetourNavMesh.h>

namespace engine::navcache {

namespace {

// Checks the bytes of a stored navigation mesh and answers with an empty string or the first
// problem found. gridProblem bounds the grid and Detour's parameters; tileProblem checks one tile
// against the same parameters. Its order matters: header, counts, exact size, and only then the
// contents, since each stage keeps the reads of the next inside the buffer. Nothing is changed or
// kept between calls.
template <class T>
T read(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rounds up to a multiple of four: 5 becomes 8, while 8 becomes 11, loses its low two bits and is
// 8 again.
uint64_t align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

bool finite(const unsigned char* p, size_t floats)
{
    for (size_t i = 0; i < floats; ++i)
        if (!std::isfinite(read<float>(p + i * sizeof(float))))
            return false;
    return true;
}

} // namespace

std::string gridProblem(int width, int height, float tileWorld, const float* origin, const dtNavMeshParams& p)
{
    if (width < 1 || height < 1 || width > kMaxTiles || height > kMaxTiles)
        return "a grid of " + std::to_string(width) + " x " + std::to_string(height) + " tiles";
    // Width and height are at most 2^14 here, so their product is at most 2^28 and fits an int.
    if (p.maxTiles < 1 || p.maxTiles > kMaxTiles || width * height > p.maxTiles)
        return "room for " + std::to_string(p.maxTiles) + " tiles in a grid of " + std::to_string(width * height);
    // Detour shares 22 bits between the tile and the polygon of a reference.
    if (p.maxPolys < 1 || static_cast<int64_t>(p.maxPolys) * p.maxTiles > (int64_t{1} << 22))
        return "room for " + std::to_string(p.maxPolys) + " polygons a tile";
    const bool sizes = std::isfinite(tileWorld) && tileWorld > 0.0f && std::isfinite(p.tileWidth) &&
                       p.tileWidth > 0.0f && std::isfinite(p.tileHeight) && p.tileHeight > 0.0f;
    if (!sizes || !std::isfinite(origin[0]) || !std::isfinite(origin[1]) || !std::isfinite(origin[2]) ||
        !std::isfinite(p.orig[0]) || !std::isfinite(p.orig[1]) || !std::isfinite(p.orig[2]))
        return "a grid with no finite place or size";
    return {};
}

std::string tileProblem(const unsigned char* data, size_t size, int tx, int ty, const dtNavMeshParams& params)
{
    if (size < sizeof(dtMeshHeader))
        return "a tile of " + std::to_string(size) + " bytes, shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "a tile that is not one of this Detour's";
    if (h.x != tx || h.y != ty || h.layer != 0)
        return "a tile in cell " + std::to_string(h.x) + ", " + std::to_string(h.y) + " filed under " +
               std::to_string(tx) + ", " + std::to_string(ty);
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    // No count may exceed the tile's bytes, which also keeps the 64-bit offsets below from
    // overflowing.
    for (int c : counts)
        if (c < 0 || static_cast<uint64_t>(c) > size)
            return "a tile with a count of " + std::to_string(c) + " in " + std::to_string(size) + " bytes";
    // Corners index vertices with 16 bits, hence the limit of 0xffff. offMeshBase is tested before
    // the subtraction, so the difference is not negative.
    if (h.polyCount > params.maxPolys || h.vertCount > 0xffff || h.offMeshBase > h.polyCount ||
        h.offMeshConCount > h.polyCount - h.offMeshBase)
        return "a tile whose counts do not fit together";
    // The sections in Detour's order, each rounded up to four bytes.
    const uint64_t headerSize = align4(sizeof(dtMeshHeader));
    const uint64_t vertsAt = headerSize;
    const uint64_t polysAt = vertsAt + align4(sizeof(float) * 3 * uint64_t(h.vertCount));
    const uint64_t linksAt = polysAt + align4(sizeof(dtPoly) * uint64_t(h.polyCount));
    const uint64_t detailAt = linksAt + align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
    const uint64_t detailVertsAt = detailAt + align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
    const uint64_t detailTrisAt = detailVertsAt + align4(sizeof(float) * 3 * uint64_t(h.detailVertCount));
    const uint64_t bvAt = detailTrisAt + align4(4 * uint64_t(h.detailTriCount));
    const uint64_t offMeshAt = bvAt + align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
    const uint64_t end = offMeshAt + align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
    // Once the sizes are equal, each section lies inside data and the loops below may read up to
    // their counts. One vertex too many in the header would already move the end by 12 bytes.
    if (end != size)
        return "a tile whose counts make " + std::to_string(end) + " bytes, not its " + std::to_string(size);
    // bvQuantFactor scales positions to the tree's integers, so it must be above zero, but only
    // when there are nodes.
    if (!finite(data + vertsAt, 3 * size_t(h.vertCount)) || !finite(data + detailVertsAt, 3 * size_t(h.detailVertCount)) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        !finite(reinterpret_cast<const unsigned char*>(h.bmin), 3) || !finite(reinterpret_cast<const unsigned char*>(h.bmax), 3) ||
        !std::isfinite(h.bvQuantFactor) || (h.bvNodeCount > 0 && h.bvQuantFactor <= 0.0f))
        return "a tile with a number that is not finite";

    for (int i = 0; i < h.polyCount; ++i) {
        const auto poly = read<dtPoly>(data + polysAt + sizeof(dtPoly) * size_t(i));
        const bool offMesh = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // The top two bits of areaAndtype hold the type, so the bytes could also say 2 or 3, which
        // are refused. The limits on vertCount keep j inside verts and neis in the loop below.
        if ((poly.areaAndtype >> 6) > DT_POLYTYPE_OFFMESH_CONNECTION ||
            (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)))
            return "polygon " + std::to_string(i) + " of " + std::to_string(poly.vertCount) + " corners";
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount)
                return "polygon " + std::to_string(i) + " with a corner past the tile's vertices";
            const unsigned short n = poly.neis[j];
            // An inner edge stores its neighbour's index plus one, with 0 for none: of 10
            // polygons, 10 names the last and 11 is refused. With DT_EXT_LINK set, the edge is on
            // the tile's border and the low bits give a side from 0 to 7.
            const bool sound = (n & DT_EXT_LINK) ? (n & 0x7fff) <= 7 : n <= h.polyCount;
            if (!sound)
                return "polygon " + std::to_string(i) + " with a neighbour past the tile's polygons";
        }
        if (offMesh)
            continue;
        // Detail mesh i belongs to polygon i; off-mesh polygons, skipped above, need none.
        if (i >= h.detailMeshCount)
            return "polygon " + std::to_string(i) + " without its detail mesh";
        const auto detail = read<dtPolyDetail>(data + detailAt + sizeof(dtPolyDetail) * size_t(i));
        // Widened before adding, so a base near the 32-bit limit cannot wrap round to a small sum.
        if (uint64_t(detail.vertBase) + detail.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(detail.triBase) + detail.triCount > uint64_t(h.detailTriCount))
            return "polygon " + std::to_string(i) + " with a detail mesh past the tile's";
        for (int t = 0; t < detail.triCount; ++t) {
            const unsigned char* tri = data + detailTrisAt + 4 * (size_t(detail.triBase) + size_t(t));
            // Indices count the polygon's own corners first, then its extra detail vertices: 4
            // corners and 2 extras allow 0 to 5. The fourth byte holds edge flags, not an index.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + detail.vertCount)
                    return "polygon " + std::to_string(i) + " with a detail triangle past its vertices";
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // Of 10 nodes, node 4 may hold -6, which skips to the end; -7 is refused. Negating in 64
        // bits works even for the smallest int.
        const auto node = read<dtBVNode>(data + bvAt + sizeof(dtBVNode) * size_t(i));
        // A leaf names its polygon; any other node how many nodes to skip, which must stay inside the tree.
        if (node.i >= 0 ? node.i >= h.polyCount : -int64_t{node.i} > h.bvNodeCount - i)
            return "a bounding tree node that points out of the tile";
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const auto con = read<dtOffMeshConnection>(data + offMeshAt + sizeof(dtOffMeshConnection) * size_t(i));
        // pos holds both end points, six floats in all. A side of 0xff is allowed beside 0 to 7,
        // as it marks a link that ends inside its own tile.
        if (con.poly < h.offMeshBase || con.poly >= h.polyCount || (con.side > 7 && con.side != 0xff) ||
            !std::isfinite(con.rad) || !finite(reinterpret_cast<const unsigned char*>(con.pos), 6))
            return "an off-mesh link that points out of the tile";
        const auto poly = read<dtPoly>(data + polysAt + sizeof(dtPoly) * size_t(con.poly));
        if (poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return "an off-mesh link on a ground polygon";
    }
    return {};
}

} // namespace engine::navcache
