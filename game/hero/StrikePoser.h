// Poses the robot's punch, kick and aim over its walk poses, and keeps the striking fist solid only while
// a punch swings, so brushing past a wall with an idle arm strikes nothing.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

class StrikePoser : public engine::Behaviour<StrikePoser> {
public:
    static constexpr std::string_view className = "StrikePoser";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Collider> striker; // the fist's striking part (with robotpunchattack)
    engine::Ref<engine::Component> gun;    // while it is enabled (shooting mode) the gun arm points ahead

    void Start() override;
    void LateUpdate() override;

private:
    bool strikerOn_ = true;
};

} // namespace game
