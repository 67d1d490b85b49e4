// NavMeshSource: turns a box or mesh into world triangles and tells the service when it comes or goes.
#include "engine/navigation/NavMeshSource.h"

#include "engine/messages/Fields.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Appends a source's geometry, moved to world space, to vertex and index buffers owned by the
// caller. Several sources can share one pair of buffers, because each call offsets its indices by
// the vertices already there. Enabling and disabling only notify the navigation service, with a
// flag telling arrival from departure.
void NavMeshSource::reflect(ClassInfo& info)
{
    info.field("center", &NavMeshSource::center).field("size", &NavMeshSource::size).field("walkable", &NavMeshSource::walkable);
}

int NavMeshSource::appendTriangles(std::vector<float>& verts, std::vector<int>& tris) const
{
    const glm::mat4 m = transform().localToWorld();
    // Three floats make one vertex: with 24 floats already stored base is 8, so local index 3 is
    // written as 11.
    const int base = static_cast<int>(verts.size() / 3);
    auto put = [&](glm::vec3 local) {
        glm::vec3 w = glm::vec3(m * glm::vec4(local, 1.0f));
        verts.insert(verts.end(), {w.x, w.y, w.z});
    };
    if (shape == Shape::Box) {
        const glm::vec3 h = size * 0.5f;
        // Each bit of i picks a side: corner 5 (binary 101) lies at +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            put(center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
        // Corner bits: x=1, y=2, z=4. Each face counter-clockwise seen from outside.
        static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {1, 3, 7}, {1, 7, 5},
                                         {0, 4, 6}, {0, 6, 2}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}};
        for (const auto& f : faces)
            tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
        return 12;
    }
    for (const glm::vec3& v : vertices)
        put(v);
    int count = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // One bad index drops the whole triangle, and count leaves it out. All vertices were
        // appended above, so the remaining indices still line up.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        tris.insert(tris.end(), {base + static_cast<int>(indices[i]), base + static_cast<int>(indices[i + 1]),
                                 base + static_cast<int>(indices[i + 2])});
        ++count;
    }
    return count;
}

void NavMeshSource::OnEnable()
{
    runtime().service<NavMeshService>().sourceChanged(*this, true);
}

void NavMeshSource::OnDisable()
{
    runtime().service<NavMeshService>().sourceChanged(*this, false);
}

} // namespace engine
