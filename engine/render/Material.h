// Surface looks: a colour and a main texture, shared between renderers or owned by one of them.
#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    std::string name;
    glm::vec4 color{1.0f};
    // The texture object wins; otherwise the name is looked up among the render service's textures.
    TextureRef mainTexture;
    std::string mainTextureName;
    // Lit surfaces take sun, shadow and fog; unlit ones show their colour as is (signs, lamps, sky props).
    bool unlit = false;
    // Texture repeats across the surface.
    float tiling = 1.0f;
    // Light along the edges that turn away from the eye, 0 to 1: characters stand out against the city.
    float rim = 0.0f;

    static std::shared_ptr<Material> make(glm::vec4 color, TextureRef texture = nullptr, std::string name = {})
    {
        auto m = std::make_shared<Material>();
        m->color = color;
        m->mainTexture = std::move(texture);
        m->name = std::move(name);
        return m;
    }
};
using MaterialRef = std::shared_ptr<const Material>;

} // namespace engine
