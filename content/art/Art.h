// Shared procedural meshes, textures and materials of the game's look, made once per runtime (content::Assets).
#pragma once

#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Runtime;
}

namespace content::art {

engine::MeshRef box(engine::Runtime& rt);
// A unit box open below, for what lies on the ground.
engine::MeshRef slab(engine::Runtime& rt);
engine::MeshRef sphere(engine::Runtime& rt);
engine::MeshRef cylinder(engine::Runtime& rt);
engine::MeshRef capsule(engine::Runtime& rt);

// A flat colour, shared by everything that asks for the same name.
engine::MaterialRef color(engine::Runtime& rt, const std::string& name, glm::vec4 rgba);
// The same with a rim light, for characters' painted metal (its own material: same name, same colour).
engine::MaterialRef paint(engine::Runtime& rt, const std::string& name, glm::vec4 rgba);
// The same, unlit: lamps, flashes, glows.
engine::MaterialRef glow(engine::Runtime& rt, const std::string& name, glm::vec4 rgba);
engine::MaterialRef asphalt(engine::Runtime& rt);
engine::MaterialRef sidewalk(engine::Runtime& rt);
engine::MaterialRef roadMarking(engine::Runtime& rt);
// The city's facades and its props' palette are in content/art/CityArt.h.

} // namespace content::art
