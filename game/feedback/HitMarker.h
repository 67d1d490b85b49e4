// A blow of the hero's landing: a mark where it struck and a thump, so the player knows it counted.
#pragma once

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class HitMarker : public engine::Behaviour<HitMarker> {
public:
    static constexpr std::string_view className = "HitMarker";
    static void reflect(engine::ClassInfo& info);

    // The mark, placed over the struck point (the screen's middle when that is out of view).
    engine::Ref<engine::Image> Marker;
    // Plays the thump, not placed in the world: a far hit must still be heard.
    engine::Ref<engine::AudioSource> Sound;
    engine::AudioClipRef Impact;
    float size = 56.0f;

    void Landed(glm::vec3 at, bool finished);

    float shown() const noexcept { return shown_; }
    int landed() const noexcept { return landed_; }
    void Update() override;

private:
    float shown_ = 0.0f;
    bool finished_ = false;
    double lastSound_ = -1.0;
    int landed_ = 0;
};

} // namespace game
