// Levels are eased, not switched, so the layer and the siren never jump in.
#include "game/feedback/MusicMood.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"

namespace game {

namespace {
constexpr float kLookEvery = 0.25f; // seconds between searches for police: a siren need not know sooner
} // namespace

void MusicMood::reflect(engine::ClassInfo& info)
{
    info.field("Music", &MusicMood::Music)
        .field("Tense", &MusicMood::Tense)
        .field("Flash", &MusicMood::Flash)
        .field("Ambience", &MusicMood::Ambience)
        .field("Siren", &MusicMood::Siren)
        .field("Player", &MusicMood::Player)
        .field("PlayerCar", &MusicMood::PlayerCar)
        .field("holdSeconds", &MusicMood::holdSeconds)
        .field("sirenNear", &MusicMood::sirenNear)
        .field("sirenFar", &MusicMood::sirenFar)
        .field("tension", &MusicMood::tension_)
        .field("siren", &MusicMood::siren_);
}

// Measures from whichever of the hero's two bodies is active, Player first and PlayerCar when
// Player is hidden. With neither active, or no active police, it returns 1e9, far enough that
// Update works out a silent siren.
float MusicMood::nearestPolice() const
{
    const engine::GameObject* hero = Player.tryGet();
    if (hero && !hero->activeInHierarchy())
        hero = PlayerCar.tryGet();
    if (!hero || !hero->activeInHierarchy())
        return 1e9f;
    const glm::vec3 at = hero->transform().position();
    float best = 1e9f;
    for (const engine::Name& tag : {tags::PoliceCar, tags::PoliceMan})
        for (engine::GameObject* o : runtime().findAllWithTag(tag))
            if (o->activeInHierarchy())
                best = std::min(best, glm::distance(o->transform().position(), at));
    return best;
}

void MusicMood::Update()
{
    auto& rt = runtime();
    const float dt = rt.time().unscaledDeltaTime();

    if (engine::AudioSource* music = Music.tryGet(); music && Tense.valid()) {
        const DamageFlash* flash = Flash.tryGet();
        const double hurt = flash ? flash->lastHurt() : -1.0;
        // A negative time counts as no hit. The clock is unscaled, like dt here, so the hold runs
        // out and the layer fades even while the game is stopped.
        const bool underFire = hurt >= 0.0 && rt.time().unscaledTime() - hurt < holdSeconds;
        // A linear ramp: at the defaults a frame of 0.03 s adds 0.05 under fire and takes away
        // 0.01 afterwards.
        tension_ = underFire ? std::min(1.0f, tension_ + dt / riseSeconds) : std::max(0.0f, tension_ - dt / fallSeconds);
        engine::AudioSource& tense = *Tense;
        tense.volume = music->volume * tension_;
        tense.mute = music->mute;
        // Started with the theme and again whenever it restarts, so the two stay on the same bar.
        if (music->playCount() != musicPlays_ || (music->isPlaying() && !tense.isPlaying())) {
            // Noted even when the theme is silent, so one restart is not answered twice.
            musicPlays_ = music->playCount();
            if (music->isPlaying())
                tense.play();
        }
        if (!music->isPlaying() && tense.isPlaying())
            tense.stop();
    }

    if (engine::AudioSource* siren = Siren.tryGet()) {
        // Starts at zero, so the first Update searches at once; between searches the siren eases
        // toward the last distance found.
        lookAgain_ -= dt;
        if (lookAgain_ <= 0.0f) {
            lookAgain_ = kLookEvery;
            policeDistance_ = nearestPolice();
        }
        // With the defaults, police 92.5 m away give 0.5. sirenFar must stay above sirenNear, or
        // the division fails or the scale flips.
        const float target = std::clamp((sirenFar - policeDistance_) / (sirenFar - sirenNear), 0.0f, 1.0f);
        // A full swing takes at least 1.5 s. The last step lands exactly on the target, so siren_
        // does reach zero and the source is stopped below.
        siren_ += std::clamp(target - siren_, -dt / 1.5f, dt / 1.5f);
        const engine::AudioSource* ambience = Ambience.tryGet();
        siren->volume = (ambience ? ambience->volume : 1.0f) * siren_;
        siren->mute = ambience && ambience->mute;
        if (siren_ > 0.0f && !siren->isPlaying())
            siren->play();
        else if (siren_ <= 0.0f && siren->isPlaying())
            siren->stop();
    }
}

} // namespace game
