// The gameplay scene's looping sounds, synthesised: the music and the city's ambience.
#pragma once

#include "engine/audio/AudioSource.h"

namespace content::art {

// An eight-second loop in A minor: bass on the beat, an arpeggio on the eighths, a soft hat.
engine::AudioClipRef gameplayMusic();
// Six seconds of distant traffic rumble that loops without a seam.
engine::AudioClipRef cityAmbience();

} // namespace content::art
