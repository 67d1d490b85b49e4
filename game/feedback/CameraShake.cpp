// Trauma squared drives the offset, so small knocks stay small and big ones jolt. Real time: a shake
// that starts just before the game stops still settles under the panel.
#include "game/feedback/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace game {

void CameraShake::reflect(engine::ClassInfo& info)
{
    info.field("amplitude", &CameraShake::amplitude)
        .field("recovery", &CameraShake::recovery)
        .field("trauma", &CameraShake::trauma_);
}

void CameraShake::AddTrauma(float amount) { trauma_ = std::clamp(trauma_ + amount, 0.0f, 1.0f); }

void CameraShake::Update()
{
    auto lens = getComponent<engine::Camera>();
    trauma_ = std::max(0.0f, trauma_ - recovery * runtime().time().unscaledDeltaTime());
    // Sines at unrelated rates instead of the runtime's random numbers, which the game's own play draws on.
    const auto t = static_cast<float>(runtime().time().unscaledTime());
    const float k = trauma_ * trauma_ * amplitude;
    lens->shakeOffset = k * glm::vec3(std::sin(t * 47.0f) * std::cos(t * 13.0f), std::sin(t * 59.0f + 1.3f),
                                      std::sin(t * 37.0f + 2.1f) * 0.5f);
}

void CameraShake::OnDisable()
{
    trauma_ = 0.0f;
    if (auto* lens = getComponent<engine::Camera>().tryGet())
        lens->shakeOffset = glm::vec3(0.0f);
}

} // namespace game
