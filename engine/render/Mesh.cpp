// Procedural mesh shapes.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// Builds box, sphere, cylinder, capsule and plane meshes by filling position, normal, uv and index
// arrays. The round shapes go through lathe(), which turns a profile around Y, and the cylinder
// closes its ends with disc(). The builders finish their arrays with changed(), which sets bounds
// and version but also drops the coarse shape, so coarse has to be assigned after that call. From
// 12 segments up, a round shape builds itself again with half the segments to serve as its coarse
// one.
constexpr float kPi = 3.14159265358979f;

// A surface of revolution around Y from a profile of (radius, y, normal-in-profile) points.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal; // (outward, up)
    float v;
};

// Appends one row of vertices per profile point and joins neighbouring rows with quads. The
// profile must run from bottom to top, or the triangles face inwards.
void lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments)
{
    // Indices are offset by what the mesh already holds, so several parts can share one mesh.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (size_t r = 0; r < profile.size(); ++r) {
        const auto& p = profile[r];
        // The first corner is repeated at the end of a row, because the seam needs u = 0 on one
        // side and u = 1 on the other.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            m.positions.push_back({p.radius * c, p.y, p.radius * sn});
            m.normals.push_back(glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)));
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), p.v});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

// Adds a flat cap as a fan around a centre vertex. It has its own rim vertices, so the edge to a
// cylinder's wall stays sharp instead of sharing normals.
void disc(Mesh& m, float radius, float y, bool up, int segments)
{
    uint32_t centre = static_cast<uint32_t>(m.positions.size());
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.positions.push_back({0.0f, y, 0.0f});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = centre + 1 + s, b = a + 1;
        // Angles grow from +X towards +Z, which is clockwise seen from above, so the upper cap
        // takes the rim corners in reverse to face up.
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

// A coarse shape is drawn alone, never its own coarser one, so that one is not kept.
std::shared_ptr<const Mesh> coarseOf(std::shared_ptr<Mesh> m)
{
    m->coarse.reset();
    return m;
}

} // namespace

uint32_t Mesh::nextVersion() noexcept
{
    // Atomic, so meshes built on different threads still get different numbers. The first one is
    // 1; MeshRenderer::worldBounds() uses 0 for having no mesh.
    static std::atomic<uint32_t> counter{1};
    return counter++;
}

void Mesh::changed()
{
    coarse.reset(); // an edited shape has no coarse self any more
    if (positions.empty()) {
        bounds_ = {};
    } else {
        bounds_.min = bounds_.max = positions.front();
        for (const auto& p : positions) {
            bounds_.min = glm::min(bounds_.min, p);
            bounds_.max = glm::max(bounds_.max, p);
        }
    }
    version_ = nextVersion();
}

std::shared_ptr<Mesh> Mesh::box(glm::vec3 size)
{
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : normals) {
        // Two axes spanning the face, chosen so that (u x v) points along n: counter-clockwise from outside.
        glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // For n = (0, 0, 1), u is (0, 1, 0) and v becomes (-1, 0, 0), and u x v gives n again.
        glm::vec3 v = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(m->positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // Corners lie on a cube reaching from -1 to 1 and are then scaled by the half size:
            // for size (2, 4, 6) the corner (1, 1, 1) lands on (1, 2, 3).
            glm::vec3 p = n + u * c[0] + v * c[1];
            m->positions.push_back(p * h);
            m->normals.push_back(n);
            m->uvs.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
        }
        // u x v == n by construction of v = n x u: (n x u) is perpendicular; order the triangles to face out.
        glm::vec3 e1 = m->positions[base + 1] - m->positions[base];
        glm::vec3 e2 = m->positions[base + 2] - m->positions[base];
        if (glm::dot(glm::cross(e1, e2), n) > 0)
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    m->changed();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings)
{
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Runs from -90 degrees at the bottom pole to +90 at the top, the rising order lathe()
        // needs.
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi * 0.5f;
        profile.push_back({radius * std::cos(phi), radius * std::sin(phi), {std::cos(phi), std::sin(phi)},
                           static_cast<float>(r) / static_cast<float>(rings)});
    }
    lathe(*m, profile, segments);
    m->changed();
    if (segments >= 12)
        m->coarse = coarseOf(sphere(radius, segments / 2, std::max(rings / 2, 3)));
    return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments)
{
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    float h = height * 0.5f;
    // Both profile points have an outward normal without any upward part, so the wall is shaded
    // round but straight from bottom to top.
    lathe(*m, {{radius, -h, {1, 0}, 0.0f}, {radius, h, {1, 0}, 1.0f}}, segments);
    disc(*m, radius, h, true, segments);
    disc(*m, radius, -h, false, segments);
    m->changed();
    if (segments >= 12)
        m->coarse = coarseOf(cylinder(radius, height, segments / 2));
    return m;
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int rings)
{
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    // Length of the straight part above and below the middle. A height under twice the radius
    // gives 0, and the shape becomes a sphere taller than asked for.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) { // bottom cap, from the pole up to the equator
        float phi = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0.0f});
    }
    // The equator appears in both caps; the quads between those two rows form the straight wall.
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(phi), half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, 1.0f});
    }
    float total = 2.0f * (half + radius);
    // Replaces the v values set above with the height along the whole shape, so the texture is
    // spread evenly by height. With radius 0.5 and height 2, the lower equator at y = -0.5 gets
    // 0.25.
    for (auto& p : profile)
        p.v = total > 0 ? (p.y + half + radius) / total : 0.0f;
    lathe(*m, profile, segments);
    m->changed();
    if (segments >= 12)
        m->coarse = coarseOf(capsule(radius, height, segments / 2, std::max(rings / 2, 1)));
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int divisions, float tiling)
{
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // Zero or negative divisions would divide by zero or leave no vertices below.
    divisions = std::max(1, divisions);
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            float fx = static_cast<float>(x) / static_cast<float>(divisions);
            float fz = static_cast<float>(z) / static_cast<float>(divisions);
            m->positions.push_back({(fx - 0.5f) * width, 0.0f, (fz - 0.5f) * depth});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({fx * tiling, fz * tiling});
        }
    uint32_t row = static_cast<uint32_t>(divisions + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(divisions); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(divisions); ++x) {
            // With 2 divisions a row has 3 vertices, so the last quad (x = 1, z = 1) uses 4, 5, 7
            // and 8.
            uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    m->changed();
    return m;
}

} // namespace engine
