// A weapon launcher of the flight-combat kit: fires on "Shoot" at its own interval, a hit ray with a short tracer.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace kits {

// What a shot struck. The pointers are valid during the hit callback only.
struct WeaponHit {
    engine::GameObject* target = nullptr; // the struck collider's object
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    int32_t damage = 0;
    engine::GameObject* owner = nullptr; // who fired; null when unset or gone
};

// The kit knows nothing of the game's damage records, so the game says how a hit turns into
// harm (for this game: an "ApplyDamage" message). Without a hook the shot only shows.
using WeaponHitHook = std::function<void(const WeaponHit&)>;

class WeaponLauncher : public engine::Behaviour<WeaponLauncher> {
public:
    static constexpr std::string_view className = "WeaponLauncher";
    static void reflect(engine::ClassInfo& info);

    // Seconds between two shots; "Shoot" in between does nothing.
    float fireInterval = 0.25f;
    int32_t damage = 5;
    // How far a shot reaches, metres.
    float range = 200.0f;
    uint32_t hitLayers = engine::kAllLayers;
    // Shots pass through this object and its children (the shooter's own body).
    engine::Ref<engine::GameObject> owner;
    // Where shots leave, along its forward direction; the launcher itself when unset.
    engine::Ref<engine::GameObject> muzzle;
    // Shown for flashTime after each shot.
    engine::Ref<engine::GameObject> muzzleFlash;
    float flashTime = 0.06f;
    // Built along each shot's path: placed at the muzzle, facing the shot, scaled on z to its length.
    engine::PrefabRef tracer;
    float tracerTime = 0.05f;
    WeaponHitHook onHit;

    // The message a gun answers: fires now if the interval has passed since the last shot.
    void Shoot();

    int shotsFired() const noexcept { return shots_; }
    int hits() const noexcept { return hits_; }

    void Update() override;
    void OnDisable() override;

private:
    bool ownedBy(const engine::GameObject& hit) const;
    double nextShot_ = 0.0;
    double flashUntil_ = -1.0;
    int shots_ = 0;
    int hits_ = 0;
};

} // namespace kits
