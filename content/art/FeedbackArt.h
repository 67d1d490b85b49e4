// Looks and sounds of the hit feedback: the red rim, the direction arrows, the hit mark, the thump and the beat.
#pragma once

#include "engine/audio/AudioSource.h"

namespace engine {
class RenderService;
}

namespace engine {
class Runtime;
}

namespace content::art {

// Registers the feedback textures by name: "HitRim", "HitArrow0".."HitArrow7" (pointing up, then clockwise by
// eighths) and "HitMark".
void addFeedbackTextures(engine::RenderService& render);

engine::AudioClipRef impactSound(engine::Runtime& rt);
engine::AudioClipRef heartbeatSound(engine::Runtime& rt);

} // namespace content::art
