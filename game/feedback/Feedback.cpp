// The displays sit on the vitals object; the shakes on the cameras.
#include "game/feedback/Feedback.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"
#include "game/feedback/CameraShake.h"
#include "game/feedback/DamageFlash.h"
#include "game/feedback/HitMarker.h"

namespace game::feedback {

namespace {
template <class T>
T* onVitals(engine::Runtime& rt)
{
    engine::GameObject* vitals = rt.findWithTag(tags::HealthHandler).tryGet();
    return vitals ? vitals->getComponent<T>().tryGet() : nullptr;
}
} // namespace

void heroHurt(engine::Runtime& rt, glm::vec3 from)
{
    if (auto* flash = onVitals<DamageFlash>(rt))
        flash->Hurt(from);
}

void hitLanded(engine::Runtime& rt, glm::vec3 at, bool finished)
{
    if (auto* marker = onVitals<HitMarker>(rt))
        marker->Landed(at, finished);
}

void shake(engine::Runtime& rt, glm::vec3 at, float strength)
{
    // Full strength within a street's width of the camera, fading out a long block away.
    for (CameraShake* s : rt.findObjectsOfType<CameraShake>()) {
        const float d = glm::distance(s->transform().position(), at);
        s->AddTrauma(strength * std::clamp(1.3f - d / 100.0f, 0.0f, 1.0f));
    }
}

} // namespace game::feedback
