// The layer and the siren are sources of their own, so the theme and the ambience keep theirs untouched.
#include "content/gameplay/Soundscape.h"

#include <stdexcept>
#include <string>

#include "content/art/Score.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"
#include "game/feedback/DamageFlash.h"
#include "game/feedback/MusicMood.h"
#include "game/level/HealthStaminaHandler.h"

namespace content {

using engine::GameObject;

namespace {
// Finds a scene object by its path or throws with that path in the message, so buildSoundscape can
// take references without null checks.
GameObject& require(engine::Runtime& rt, const char* path)
{
    GameObject* o = rt.findPath(path);
    if (!o)
        throw std::runtime_error(std::string("the soundscape needs ") + path);
    return *o;
}

// The new source loops at volume zero, so it stays silent until something raises its volume.
engine::AudioSource& loop(engine::Runtime& rt, const char* name, GameObject& parent, engine::AudioClipRef clip)
{
    GameObject& o = rt.createObject(name, &parent);
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    source.loop = true;
    source.volume = 0.0f;
    return source;
}
} // namespace

// Run it after the camera and env have their audio sources and the health handler its DamageFlash:
// the pointers are looked up once, here.
void buildSoundscape(engine::Runtime& rt)
{
    GameObject& vitalsObject = require(rt, "HealthHandler");
    auto& vitals = *vitalsObject.getComponent<game::HealthStaminaHandler>();
    GameObject& camera = require(rt, "MainCamera");
    GameObject& env = require(rt, "env");

    auto& mood = vitalsObject.addComponent<game::MusicMood>();
    mood.Music = camera.getComponent<engine::AudioSource>();
    mood.Tense = &loop(rt, "TenseMusic", camera, art::tenseLayer(rt));
    mood.Flash = vitalsObject.getComponent<game::DamageFlash>();
    mood.Ambience = env.getComponent<engine::AudioSource>();
    mood.Siren = &loop(rt, "Siren", env, art::sirenSound(rt));
    // Copied now, so the health handler must have its Player and PlayerCar set first; a later
    // assignment there does not reach the mood.
    mood.Player = vitals.Player;
    mood.PlayerCar = vitals.PlayerCar;
}

} // namespace content
