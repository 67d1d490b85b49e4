// A unit box with its edges and corners cut off: the robots' plates catch a line of light along every edge,
// which a plain box never does. Made once per runtime (content::Assets), like the other shapes.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace engine {
class Runtime;
}

namespace content::art {

// The edges cut by `bevel` (of the unit size) along both faces; flat-shaded, 44 triangles. Its coarse self
// is the plain box.
std::shared_ptr<engine::Mesh> makeBevelBox(float bevel);
// The shared one, cut by an eighth.
engine::MeshRef bevelBox(engine::Runtime& rt);

} // namespace content::art
