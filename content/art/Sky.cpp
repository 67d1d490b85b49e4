#include "content/art/Sky.h"

#include "engine/render/RenderService.h"

namespace content::art {

void daySky(engine::Environment& env)
{
    env.skyTop = {0.28f, 0.49f, 0.82f, 1.0f};
    env.skyHorizon = {0.80f, 0.86f, 0.92f, 1.0f};
    // Far streets take the horizon's colour: the city fades into the sky, not into a grey wall.
    env.fogColor = env.skyHorizon;
    env.sunColor = {1.0f, 0.97f, 0.85f, 1.0f};
    env.sunGlow = {1.0f, 0.91f, 0.70f, 0.6f};
    env.clouds = 14;
    env.cloudSeed = 27;
    env.cloudLit = {0.98f, 0.98f, 0.96f, 1.0f};
    env.cloudShade = {0.72f, 0.77f, 0.85f, 1.0f};
}

} // namespace content::art
