// Shakes its camera's view for a moment after a heavy impact; the camera's transform stays where it is.
#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace game {

class CameraShake : public engine::Behaviour<CameraShake> {
public:
    static constexpr std::string_view className = "CameraShake";
    static void reflect(engine::ClassInfo& info);

    // Metres the view moves at full trauma, and trauma lost per second.
    float amplitude = 0.9f;
    float recovery = 1.5f;

    // Adds to the shake, up to full (1).
    void AddTrauma(float amount);
    float trauma() const noexcept { return trauma_; }

    void Update() override;
    void OnDisable() override;

private:
    float trauma_ = 0.0f;
};

} // namespace game
