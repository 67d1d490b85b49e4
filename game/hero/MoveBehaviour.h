// The robot hero's walk, relative to the camera, and its two special attacks: a ground-pound that
// hits everything around it, and a fireball effect.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "kits/thirdperson/ThirdPersonBase.h"

namespace game {

class MoveBehaviour : public engine::Behaviour<MoveBehaviour, kits::ThirdPersonBehaviour> {
public:
    static constexpr std::string_view className = "MoveBehaviour";
    static void reflect(engine::ClassInfo& info);

    float speedDampTime = 0.1f;
    // Input length capped at 1, rewritten by MovementManagement; the pace in units is kWalkSpeed.
    float speed = 0.0f;
    int groundedBool = 0;
    engine::PrefabRef attackParticles;
    engine::Ref<engine::GameObject> attackPoint;
    engine::Ref<engine::GameObject> firePoint;
    engine::Ref<engine::GameObject> particles;
    engine::Ref<engine::GameObject> fireparticlesystem;
    engine::PrefabRef fireParticles;
    bool attack = false;
    // Set from the throw until its effect appears, 0.8 s later, not for the effect's whole life.
    bool fire = false;

    static constexpr float kWalkSpeed = 25.0f;
    // While the sprint is on (its animation running), the walk goes this much faster.
    static constexpr float kSprintFactor = 1.6f;

    void Start() override;
    void Update() override;
    void LocalFixedUpdate() override;

    void Jump();
    void Attack();
    void fireBall();
    void ExplosionDamage(glm::vec3 centre, float radius);
    void MovementManagement(float horizontal, float vertical);
    glm::vec3 Rotating(float horizontal, float vertical);

private:
    engine::Routine attackRoutine();
    engine::Routine fireRoutine();
    void cameraAxes(glm::vec3& forward, glm::vec3& right) const;
    // Number of the newest fireball routine; an older one compares its own number before clearing
    // fire.
    unsigned fireTurn_ = 0;
};

} // namespace game
