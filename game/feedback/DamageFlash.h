// The hero being hit: the screen's edge flashes red and a marker round the middle points to where the fire
// came from, one marker per shooter.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class DamageFlash : public engine::Behaviour<DamageFlash> {
public:
    static constexpr std::string_view className = "DamageFlash";
    static void reflect(engine::ClassInfo& info);

    // The red rim over the whole screen; shown by its colour's alpha.
    engine::Ref<engine::Image> Edge;
    // The direction markers, each an image whose texture is named "<MarkerTexture><0..7>" by the eighth of
    // the compass it points to (0 up, clockwise).
    std::vector<engine::Ref<engine::GameObject>> Markers;
    std::string MarkerTexture = "HitArrow";
    // The health bar: any drop flashes, also from harm that does not say where it came from.
    engine::Ref<engine::Image> Health;
    // Canvas units from the screen's middle to a marker, across and up: an oval clear of the hero and the HUD.
    float markerRadiusX = 330.0f;
    float markerRadiusY = 200.0f;

    // Harm from `from`: flashes and points a marker at it.
    void Hurt(glm::vec3 from);

    float flash() const noexcept { return flash_; }
    // Unscaled time of the last harm that flashed; negative before any.
    double lastHurt() const noexcept { return lastKick_; }
    void Update() override;

private:
    struct Source {
        glm::vec3 from{0.0f};
        float left = 0.0f; // seconds the marker still shows
    };
    void kick();
    void place(engine::GameObject& marker, const Source& s);
    std::vector<Source> sources_;
    float flash_ = 0.0f;
    double lastKick_ = -1.0;
    float lastHealth_ = -1.0f;
};

} // namespace game
