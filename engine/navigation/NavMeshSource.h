// Static geometry that the navigation mesh is built from: a box or a triangle mesh, ground or obstacle.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class NavMeshSource : public Behaviour<NavMeshSource> {
public:
    static constexpr std::string_view className = "NavMeshSource";
    static void reflect(ClassInfo& info);

    enum class Shape { Box, Mesh };

    Shape shape = Shape::Box;
    // Box, in the object's local space (the object's transform places, turns and scales it).
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    // Mesh, in local space; front faces wound counter-clockwise seen from their front.
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    // Ground agents walk on (where its slope allows), or an obstacle that only blocks.
    bool walkable = true;

    NavMeshSource() = default;
    NavMeshSource(glm::vec3 boxCenter, glm::vec3 boxSize, bool isWalkable)
        : center(boxCenter), size(boxSize), walkable(isWalkable)
    {
    }
    NavMeshSource(std::vector<glm::vec3> meshVertices, std::vector<uint32_t> meshIndices, bool isWalkable)
        : shape(Shape::Mesh), vertices(std::move(meshVertices)), indices(std::move(meshIndices)), walkable(isWalkable)
    {
    }

    // World-space triangles appended as xyz floats and index triples; returns how many triangles.
    int appendTriangles(std::vector<float>& verts, std::vector<int>& tris) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshService;
    // World bounds as last built, so a removal can patch the area it used to cover.
    glm::vec3 builtMin_{0.0f}, builtMax_{0.0f};
    bool built_ = false;
};

} // namespace engine
