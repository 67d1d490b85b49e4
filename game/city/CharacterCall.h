// A police officer: waits to be called, chases the hero on the navigation mesh, draws and fires its pistol when close.
#pragma once

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace game {

class CharacterCall : public engine::Behaviour<CharacterCall> {
public:
    static constexpr std::string_view className = "CharacterCall";
    static void reflect(engine::ClassInfo& info);

    // Hidden at the start; first child the muzzle, second child the muzzle flash.
    engine::Ref<engine::GameObject> Pistol;
    // Built along each shot that strikes the hero, from the muzzle, scaled on z to the shot's length.
    engine::PrefabRef Tracer;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The first call sets the officer going; every later call kills it.
    void GoTrue();
    // Shows the muzzle flash for half a second with the shot sound.
    void InstantiateMuzleFlash();

    bool going() const noexcept { return Go; }
    bool firing() const noexcept { return StartFiring; }

private:
    void fire(engine::GameObject& target);
    void touched(engine::Collider& other);
    engine::Routine hideFlashAfter(float seconds);

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::GameObject> player;
    bool hide = false;
    bool Go = false;
    bool dead_ = false;
    bool StartFiring = false;
    float FireRate = 0.0f;
    float nextFire = 1.0f;
};

} // namespace game
