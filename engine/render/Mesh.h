// Triangle meshes shared between renderers, with procedural shapes for the city, props and robots.
#pragma once

#include "engine/scene/Bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {


class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;

    // Call after editing the arrays: recomputes bounds, tells backends to upload again and drops `coarse`.
    void changed();
    const Bounds& bounds() const noexcept { return bounds_; }
    uint32_t version() const noexcept { return version_; }
    size_t triangleCount() const noexcept { return indices.size() / 3; }
    // The same shape with half the corners around, drawn instead where it stands only a few pixels tall: far
    // round shapes are most of a street's triangles and look no different.
    std::shared_ptr<const Mesh> coarse;

    // Centred on the origin unless said otherwise; Y is up.
    static std::shared_ptr<Mesh> box(glm::vec3 size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // Total height includes both caps.
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    // In the XZ plane facing up; uvs repeat `tiling` times across.
    static std::shared_ptr<Mesh> plane(float width = 10.0f, float depth = 10.0f, int divisions = 1, float tiling = 1.0f);

private:
    // From one counter for all meshes, so (address, version) never repeats for the GPU caches.
    static uint32_t nextVersion() noexcept;
    Bounds bounds_;
    uint32_t version_ = nextVersion();
};
using MeshRef = std::shared_ptr<const Mesh>;

} // namespace engine
