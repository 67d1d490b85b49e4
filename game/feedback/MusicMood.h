// Sound that answers the fight: a tense layer swells over the play theme while the hero is being hit and
// fades a few seconds after the last hit; a siren grows as police close in on the hero and stops when none
// are near.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/feedback/DamageFlash.h"

namespace game {

class MusicMood : public engine::Behaviour<MusicMood> {
public:
    static constexpr std::string_view className = "MusicMood";
    static void reflect(engine::ClassInfo& info);

    // The play theme: the layer takes its level (the music slider) and its restarts from it.
    engine::Ref<engine::AudioSource> Music;
    // Looped, as long as the theme and on its bars.
    engine::Ref<engine::AudioSource> Tense;
    engine::Ref<DamageFlash> Flash;
    // The city's ambience: the siren is heard at its level.
    engine::Ref<engine::AudioSource> Ambience;
    engine::Ref<engine::AudioSource> Siren;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> PlayerCar;

    float holdSeconds = 5.0f; // under fire this long after the last hit
    float riseSeconds = 0.6f;
    float fallSeconds = 3.0f;
    float sirenNear = 35.0f; // metres: full siren within, none beyond sirenFar
    float sirenFar = 150.0f;

    // 0..1: how much of the tense layer is heard.
    float tension() const noexcept { return tension_; }
    // 0..1: how loud the siren is, by the nearest police.
    float siren() const noexcept { return siren_; }

    void Update() override;

private:
    float nearestPolice() const;
    float tension_ = 0.0f;
    float siren_ = 0.0f;
    float lookAgain_ = 0.0f;
    float policeDistance_ = 1e9f;
    uint32_t musicPlays_ = 0;
};

} // namespace game
