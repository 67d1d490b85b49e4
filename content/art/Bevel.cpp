// Chamfered box.
#include "content/art/Bevel.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "content/Assets.h"

namespace content::art {

namespace {

glm::vec3 axis(int i, float sign)
{
    glm::vec3 a(0.0f);
    a[i] = sign;
    return a;
}

// One flat polygon (corners in order round it), wound to face `normal`, its texture laid across the axis it
// faces most.
void addPolygon(engine::Mesh& m, const std::vector<glm::vec3>& corners, glm::vec3 normal)
{
    normal = glm::normalize(normal);
    int major = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(normal[i]) > std::fabs(normal[major]))
            major = i;
    const int u = (major + 1) % 3, v = (major + 2) % 3;
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (const glm::vec3& p : corners) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
        m.uvs.push_back({p[u] + 0.5f, p[v] + 0.5f});
    }
    const bool outward = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0.0f;
    for (uint32_t k = 1; k + 1 < corners.size(); ++k) {
        if (outward)
            m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
        else
            m.indices.insert(m.indices.end(), {base, base + k + 1, base + k});
    }
}

} // namespace

std::shared_ptr<engine::Mesh> makeBevelBox(float bevel)
{
    auto m = std::make_shared<engine::Mesh>();
    m->name = "BevelBox";
    const float out = 0.5f, in = 0.5f - bevel;
    // The six faces, each shrunk by the cut.
    for (int i = 0; i < 3; ++i)
        for (float s : {-1.0f, 1.0f}) {
            const glm::vec3 n = axis(i, s), a = axis((i + 1) % 3, 1.0f), b = axis((i + 2) % 3, 1.0f);
            addPolygon(
                *m, {n * out + (-a - b) * in, n * out + (a - b) * in, n * out + (a + b) * in, n * out + (-a + b) * in},
                n);
        }
    // The twelve edges: a strip between the two faces that meet there.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float si : {-1.0f, 1.0f})
            for (float sj : {-1.0f, 1.0f}) {
                const glm::vec3 ei = axis(i, si), ej = axis(j, sj), ek = axis(k, 1.0f);
                addPolygon(*m,
                           {ei * out + ej * in - ek * in, ei * out + ej * in + ek * in, ei * in + ej * out + ek * in,
                            ei * in + ej * out - ek * in},
                           ei + ej);
            }
    }
    // The eight corners: a triangle where three strips meet.
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) {
                const glm::vec3 s(x, y, z);
                addPolygon(*m, {s * glm::vec3(out, in, in), s * glm::vec3(in, out, in), s * glm::vec3(in, in, out)}, s);
            }
    m->changed();
    // Far off the cut is under a pixel: the plain box draws the same at a quarter of the triangles.
    m->coarse = engine::Mesh::box();
    return m;
}

engine::MeshRef bevelBox(engine::Runtime& rt)
{
    return assets(rt).get<engine::Mesh>("art.bevelBox", [] { return makeBevelBox(0.125f); });
}

} // namespace content::art
