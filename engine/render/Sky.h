// The sky as a few hundred coloured triangles of directions from the eye: a dome from the zenith to below the
// horizon, the sun's disc and glow where the light comes from, and flat-bottomed clouds round the horizon.
// Colours are worked out per corner, so a pixel of sky costs a software rasteriser no more than a plain fill.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Environment;

struct SkyVertex {
    glm::vec3 direction; // unit, from the eye
    glm::vec4 color; // drawn blended over what was drawn before it
};

// `towardsSun` is where the light comes from (the opposite of its direction); a zero vector draws no sun.
// The same sky for the same inputs: the clouds come from the environment's own seed.
void buildSky(const Environment& env, glm::vec3 towardsSun, std::vector<SkyVertex>& out);

// The dome's own colour along a direction, as the triangles are shaded at their corners.
glm::vec3 skyColor(const Environment& env, glm::vec3 direction);

} // namespace engine
