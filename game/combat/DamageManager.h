// Hit points of a damageable object: takes "ApplyDamage", burns when badly hurt, dies into its wreck.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "game/combat/DamagePackage.h"

namespace game {

class DamageManager : public engine::Behaviour<DamageManager> {
public:
    static constexpr std::string_view className = "DamageManager";
    static void reflect(engine::ClassInfo& info);

    std::vector<engine::AudioClipRef> HitSound;
    engine::PrefabRef Effect;
    int32_t HP = 100;
    engine::Ref<engine::ParticleSystem> OnFireParticle;

    void Start() override;
    void ApplyDamage(const DamagePackage& dm);
    // Back to the hit points it started with, its fire out: a hero's craft mended by a level's reset.
    void restore();

private:
    void Dead();
    void RestoreOnce();

    int32_t HPmax = 100;
    bool onceInstallment = false;
    bool onceEnemy = false;
};

// A simpler hit-point object that takes a plain amount.
class DamageManagerLite : public engine::Behaviour<DamageManagerLite> {
public:
    static constexpr std::string_view className = "DamageManagerLite";
    static void reflect(engine::ClassInfo& info);

    std::vector<engine::AudioClipRef> hitsound;
    engine::PrefabRef effect;
    float HP = 100.0f;

private:
    void ApplyDamage(const float& damage);
    void Dead();
};

} // namespace game
