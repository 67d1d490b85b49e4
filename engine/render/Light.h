// A light source; the city has one sun shining along its object's forward direction.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Light : public Behaviour<Light> {
public:
    static constexpr std::string_view className = "Light";
    static void reflect(ClassInfo& info);
    ~Light() override;

    enum class Type { Directional };
    Type type = Type::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
    friend class RenderService;
};

} // namespace engine
