// Melee aim: a punch, a kick or a ground-pound turns the robot toward the nearest enemy or structure within
// a short reach and a forward cone, so a player who faces roughly the right way lands the blow. A punch or
// a kick also closes in on a target standing beyond the limb's reach, and the punch swings at it.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class MeleeAim : public engine::Behaviour<MeleeAim> {
public:
    static constexpr std::string_view className = "MeleeAim";
    static void reflect(engine::ClassInfo& info);

    enum class Strike { Punch, Kick, Slam };

    // Metres on the ground from the robot's centre to the nearest point of the target's body.
    float reach = 6.0f;
    // Half the forward cone, in degrees: targets further round are left alone.
    float cone = 45.0f;
    // How near the robot steps in before a punch or a kick: its limbs land from here, and its body
    // (1.4 m round) stays clear of a trooper's.
    float standOff = 2.6f;
    float turnRate = 720.0f;   // degrees a second
    float closeInTime = 0.2f;  // seconds the step in takes, inside the swing's way out

    void FixedUpdate() override;

    // Picks the target for a strike that starts now, and turns (and steps) toward it. False: none in reach.
    bool strike(Strike kind);
    // The target the current strike swings at, while it lasts; none otherwise.
    engine::GameObject* target() const;
    // Where on the target a fist swung from `from` lands: on its near side, at a height it can take a blow.
    std::optional<glm::vec3> aimPoint(glm::vec3 from) const;
    // The nearest enemy or structure part in reach and cone of the robot as it stands.
    engine::Collider* nearest() const;

private:
    engine::Ref<engine::Collider> struck_;
    double struckAt_ = 0.0;
    float yaw_ = 0.0f;         // degrees, the facing the turn heads for
    bool turning_ = false;
    glm::vec3 closeIn_{0.0f};  // the rest of the step in
    float closeInLeft_ = 0.0f; // seconds
};

} // namespace game
