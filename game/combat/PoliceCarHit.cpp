// Police car hits.
#include "game/combat/PoliceCarHit.h"

#include "engine/messages/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/Debris.h"

namespace game {

// Counts SplitCar messages until the car is wrecked, then shows the effect, throws the car up and
// removes it.
void PoliceCarHit::reflect(engine::ClassInfo& info)
{
    info.method<&PoliceCarHit::SplitCar>("SplitCar")
        .field("hitsToWreck", &PoliceCarHit::hitsToWreck)
        .field("wreckEffect", &PoliceCarHit::wreckEffect)
        .optional()
        .field("hits", &PoliceCarHit::hits_)
        .field("wrecked", &PoliceCarHit::wrecked_);
}

void PoliceCarHit::SplitCar()
{
    if (wrecked_)
        return;
    ++hits_;
    if (hits_ < hitsToWreck)
        return;
    wrecked_ = true;
    auto& rt = runtime();
    if (auto* debris = DebrisField::of(rt)) {
        debris->blast(transform().position() + glm::vec3(0, 1, 0), 1.0f);
        debris->burn(transform().position(), debris->burnSeconds);
    }
    if (wreckEffect)
        rt.destroy(rt.instantiate(*wreckEffect, transform().position(), transform().rotation()), 4.0f);
    if (auto body = getComponent<engine::Rigidbody>(); body && !body->isKinematic())
        body->addForce({0.0f, 8.0f, 0.0f}, engine::ForceMode::VelocityChange);
    rt.destroy(gameObject(), 2.0f);
}

} // namespace game
