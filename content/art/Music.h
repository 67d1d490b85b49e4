// The gameplay scene's looping sounds, synthesised: the music and the city's ambience.
#pragma once

#include "engine/audio/AudioSource.h"

namespace engine {
class Runtime;
}

namespace content::art {

// An eight-second loop in A minor: bass on the beat, an arpeggio on the eighths, a soft hat.
engine::AudioClipRef gameplayMusic(engine::Runtime& rt);
// Six seconds of distant traffic rumble that loops without a seam.
engine::AudioClipRef cityAmbience(engine::Runtime& rt);

} // namespace content::art
