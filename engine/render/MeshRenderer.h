// Draws a shared mesh with a material on its object, and tells the object when a camera first sees it.
#pragma once

#include <glm/mat4x4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    static constexpr std::string_view className = "MeshRenderer";
    static void reflect(ClassInfo& info);

    MeshRenderer() = default;
    MeshRenderer(MeshRef mesh, MaterialRef material) : mesh(std::move(mesh)), shared_(std::move(material)) {}
    ~MeshRenderer() override;

    MeshRef mesh;
    bool castShadows = true;

    // The material every renderer using it shares; changing it changes them all.
    const MaterialRef& sharedMaterial() const noexcept { return shared_; }
    void setSharedMaterial(MaterialRef material)
    {
        shared_ = std::move(material);
        own_.reset();
    }
    // This renderer's own copy, made from the shared one on first use; changes stay on this renderer.
    Material& material();
    bool hasOwnMaterial() const noexcept { return own_ != nullptr; }
    // What gets drawn: the own copy when there is one, else the shared material (may be empty).
    const Material* drawnMaterial() const noexcept { return own_ ? own_.get() : shared_.get(); }

    // In some active camera's view in the last rendered frame.
    bool isVisible() const noexcept { return visible_; }
    // The mesh bounds moved into the world, cached until the transform changes.
    const Bounds& worldBounds();
    // The object's local-to-world matrix, cached the same way.
    const glm::mat4& worldMatrix()
    {
        worldBounds();
        return matrix_;
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderService;
    MaterialRef shared_;
    std::shared_ptr<Material> own_;
    Bounds world_{};
    glm::mat4 matrix_{1.0f};
    uint32_t boundsVersion_ = ~0u;
    uint32_t meshVersion_ = ~0u;
    const Mesh* boundsMesh_ = nullptr;
    bool visible_ = false;
    bool registered_ = false;
};

} // namespace engine
