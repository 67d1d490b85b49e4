// Effect templates and sounds shared by the scenes: explosions, fire, wreck smoke.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Prefab.h"

namespace engine {
class Runtime;
class GameObject;
class ParticleSystem;
} // namespace engine

namespace content::art {

// A fiery burst that plays once; parented where it is made.
engine::ParticleSystem& explosionEffect(engine::Runtime& rt, engine::GameObject& parent, float size = 1.0f);
// A flame that a damaged object lights up when badly hurt (not playing at first).
engine::ParticleSystem& fireEffect(engine::Runtime& rt, engine::GameObject& parent);
// A smoking heap that falls and tumbles: what a destroyed enemy leaves.
engine::PrefabRef wreckTemplate(engine::Runtime& rt);
// A short burst of sparks that clears itself away.
engine::PrefabRef sparksTemplate(engine::Runtime& rt);

engine::AudioClipRef explosionSound(engine::Runtime& rt);
engine::AudioClipRef hitSound(engine::Runtime& rt);

} // namespace content::art
