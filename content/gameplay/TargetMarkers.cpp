// Target markers: bright and unlit so they read against facades and asphalt from the follow camera.
#include "content/gameplay/TargetMarkers.h"

#include <array>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/art/Art.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/TargetMarker.h"

namespace content {

namespace {

struct Look {
    const char* material;
    glm::vec4 rgba;
    float size; // enemies shoot from 80 m and structures stand further off: larger, to show at that range
};

const Look& lookOf(int counts)
{
    static const std::array<Look, 3> looks = {{
        {"MarkerEnemies", {1.0f, 0.2f, 0.15f, 1}, 1.2f},
        {"MarkerPeople", {1.0f, 0.85f, 0.1f, 1}, 0.8f},
        {"MarkerStructures", {0.25f, 0.75f, 1.0f, 1}, 1.0f},
    }};
    return looks.at(static_cast<size_t>(counts));
}

} // namespace

void addTargetMarker(engine::Runtime& rt, engine::GameObject& owner, float height, int counts, int layer)
{
    // Added last, so that models' children keep their order.
    engine::GameObject& marker = rt.createObject("TargetMarker", &owner);
    marker.setLayer(layer);
    marker.transform().setLocalPosition({0, height, 0});
    marker.addComponent<game::TargetMarker>().counts = counts;
    const Look& look = lookOf(counts);
    const engine::MaterialRef material = art::glow(rt, look.material, look.rgba);
    engine::GameObject& gem = rt.createObject("Gem", &marker);
    gem.transform().setLocalScale(glm::vec3(look.size));
    gem.transform().setLocalRotation(glm::quat(glm::vec3(glm::quarter_pi<float>(), 0, glm::quarter_pi<float>())));
    gem.addComponent<engine::MeshRenderer>(art::box(rt), material).castShadows = false;
}

} // namespace content
