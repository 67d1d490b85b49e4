// The mesh's queries: the nearest point, a path's corners, a walk along the surface.
#include "engine/navigation/NavMeshService.h"

#include <cstring>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/navigation/NavMeshServiceImpl.h"

namespace engine {

using namespace navmesh;

// Gives 0 when there is no query or no polygon touches the box; callers test that before reading
// out, which stays unwritten without a query.
dtPolyRef NavMeshService::Impl::nearest(glm::vec3 p, const float* extents, float* out)
{
    dtPolyRef ref = 0;
    if (!query)
        return 0;
    // Must precede the search: while tiles are still coming in, the box could otherwise miss
    // ground that belongs to the mesh.
    showArea(p - vec(extents), p + vec(extents));
    query->findNearestPoly(&p.x, extents, &filter, &ref, out);
    return ref;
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
    // Detour returns a partial path when the goal cannot be reached, so the end point is pulled
    // onto the last polygon it did reach; otherwise the corners would aim at a point outside the
    // corridor.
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
    // Comes before the lookup because a build or patch here raises the revision, which retires the
    // older samples.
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
        // The slots are a ring, so a new answer overwrites the oldest one. Misses are kept too and
        // spare a repeated search.
        m.nextSample = (m.nextSample + 1) % m.samples.size();
        if (!found)
            return hit;
    }
    // The search box is a cube, so its corners lie beyond the radius: with maxDistance 2, a point
    // 1.5 away on both x and z is inside the box but 2.12 away, and is refused.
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
    // A start off the mesh counts as blocked on the spot, with distance and normal left at zero.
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
    // Detour leaves t at the largest float when no wall was met. The position is then the caller's
    // own end point, its height not fitted to the mesh.
    if (h.t >= std::numeric_limits<float>::max()) {
        out.position = to;
        out.distance = glm::distance(s, to);
        return out;
    }
    // Here t is the fraction of the way: from x 2 to x 10 with t 0.25 stops at x 4.
    glm::vec3 p = s + (to - s) * h.t;
    // The ray ignores height, so the interpolated y is replaced by that of the last polygon
    // crossed.
    if (h.pathCount > 0)
        m.query->getPolyHeight(path[h.pathCount - 1], &p.x, &p.y);
    out.hit = true;
    out.position = p;
    out.normal = vec(h.hitNormal);
    out.distance = glm::distance(s, p);
    return out;
}

} // namespace engine
