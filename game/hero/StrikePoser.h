// Poses the robot's punch, kick and aim over its walk poses. The fist's parts are on only while a punch
// swings, so brushing past a wall with an idle arm strikes nothing and every swing meets its target anew.
// A punch with a target in its aim swings at it, the fist driving out on its piston as far as it takes.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "game/hero/MeleeAim.h"

namespace game {

class StrikePoser : public engine::Behaviour<StrikePoser> {
public:
    static constexpr std::string_view className = "StrikePoser";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Collider> striker; // the fist's striking part (with robotpunchattack)
    engine::Ref<engine::Collider> fist;    // the fist's "Punch" volume that punch handlers feel
    engine::Ref<MeleeAim> aim;             // what the swing is thrown at; none: straight ahead
    static constexpr float kArmLength = 2.8f;   // shoulder to the middle of the fist, arm straight
    static constexpr float kMaxPiston = 3.0f;   // how far the fist drives out beyond it
    engine::Ref<engine::Component> gun;    // while it is enabled (shooting mode) the gun arm points ahead

    void Start() override;
    void LateUpdate() override;

private:
    void aimArm(engine::GameObject& root, float punch);
    void setParts(bool on);
    bool partsOn_ = true;
    glm::vec3 fistRest_{0.0f};
    bool fistRestKnown_ = false;
};

} // namespace game
