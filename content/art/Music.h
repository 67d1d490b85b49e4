// The gameplay scene's looping sounds, synthesised: the music and the city's ambience.
#pragma once

#include "engine/audio/AudioSource.h"

namespace engine {
class Runtime;
}

namespace content::art {

// The play theme: 64 s in A minor, in five sections, before it comes round (see Score.h).
engine::AudioClipRef gameplayMusic(engine::Runtime& rt);
// 24 s of the city far off (traffic, cars going by, horns, birds) that loops without a seam.
engine::AudioClipRef cityAmbience(engine::Runtime& rt);

} // namespace content::art
