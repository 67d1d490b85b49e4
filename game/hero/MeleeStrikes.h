// The robot's close-range strikes and the objects they land on: the ground slam, the punch hit, the kick
// push, the enemy-near indicator, the punching part, sprint, and the punch-effect log.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/combat/DamagePackage.h"
#include "game/core/Controls.h"

namespace game {

// On an object the hero can slam: the first contact with the hero after a jump sets off a blast.
class JumpHandler : public engine::Behaviour<JumpHandler> {
public:
    static constexpr std::string_view className = "JumpHandler";
    static void reflect(engine::ClassInfo& info);

    struct Shared {
        // Armed by the melee controller when a jump starts; the first slam afterwards disarms it.
        bool JumpHappened = false;
    };
    static Shared& shared(engine::Runtime& rt);

    engine::PrefabRef particles; // slam effect

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void ExplosionDamage(glm::vec3 centre, float radius);
};

// On an object the hero can punch: the first "Punch" collider into its trigger volume after the
// punch button sets off a blast around that collider.
class PunchHandler : public engine::Behaviour<PunchHandler> {
public:
    static constexpr std::string_view className = "PunchHandler";
    static void reflect(engine::ClassInfo& info);

    struct Shared {
        // Armed by the punch control; the first punch collider into a trigger afterwards disarms it.
        bool PunchOccured = false;
    };
    static Shared& shared(engine::Runtime& rt);

    engine::PrefabRef particles; // punch effect

    void OnTriggerEnter(engine::Collider& other) override;
    void ExplosionDamage(glm::vec3 centre, float radius);
};

// On the hero's kicking part: while the kick window is open, shoves what it touches. The part is a solid
// collider, or a trigger riding on the hero when a pose swings it (a body's solid parts stay where the
// body was built); a trigger part counts the solid colliders it meets as contacts.
class KickScript : public engine::Behaviour<KickScript> {
public:
    static constexpr std::string_view className = "KickScript";
    static void reflect(engine::ClassInfo&) {}
    static constexpr float kImpulse = 100.0f;
    static constexpr float kShove = 3.0f; // metres, for what has no body to push

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void kick(engine::GameObject& other, engine::Rigidbody* body);
};

// On a trigger volume around the hero: shows `Kick` while an enemy is inside.
class hittingScript : public engine::Behaviour<hittingScript> {
public:
    static constexpr std::string_view className = "hittingScript";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> Kick;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void prune();
    std::vector<engine::Ref<engine::Collider>> inside_;
};

// On a striking part: every contact damages an enemy or collapses a structure. Solid or a riding
// trigger, as for KickScript.
class robotpunchattack : public engine::Behaviour<robotpunchattack> {
public:
    static constexpr std::string_view className = "robotpunchattack";
    // A struck structure collapses, or takes the blow on its hit points.
    static void reflect(engine::ClassInfo& info)
    {
        info.sendsToTagged("Destruction", "Destroyable").orTakes<game::DamagePackage>("ApplyDamage");
    }
    static constexpr int32_t kDamage = 100;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void strike(engine::GameObject& other);
};

// Sprint control: the animation on, and the stamina it costs.
class sprinthandler : public engine::Behaviour<sprinthandler> {
public:
    static constexpr std::string_view className = "sprinthandler";
    static void reflect(engine::ClassInfo& info);

    // A held on-screen button of this name sprints: StartSprint every frame it is held,
    // StopSprint when it is let go. Empty: only the controls' own calls.
    std::string sprintButton{controls::button(controls::Act::Sprint)};

    void Update() override;
    void StartSprint();
    void StopSprint();
};

// Logs that a traffic car was hit, and once more five seconds later.
class PuchEffect : public engine::Behaviour<PuchEffect> {
public:
    static constexpr std::string_view className = "PuchEffect";
    static void reflect(engine::ClassInfo& info);

    void PunchEffectHandler();
    void Enabled();
};

} // namespace game
