// The click of menu buttons: played once on the audio source of the camera the scene is seen through.
#pragma once

#include "engine/audio/AudioSource.h"

namespace engine {
class Runtime;
}

namespace game {

// Throws MissingObject when the scene has no camera or the camera no audio source.
void playOnMainCamera(engine::Runtime& runtime, const engine::AudioClipRef& clip);

} // namespace game
