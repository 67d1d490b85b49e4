// Shared procedural meshes, textures and materials of the game's look, made once per process.
#pragma once

#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace content::art {

engine::MeshRef box();
// A unit box open below, for what lies on the ground.
engine::MeshRef slab();
engine::MeshRef sphere();
engine::MeshRef cylinder();
engine::MeshRef capsule();

// A flat colour, shared by everything that asks for the same name.
engine::MaterialRef color(const std::string& name, glm::vec4 rgba);
engine::MaterialRef asphalt();
engine::MaterialRef sidewalk();
engine::MaterialRef roadMarking();
// Facades with windows, four tints.
engine::MaterialRef facade(int variant);
// A unit box whose sides repeat the facade texture a window a floor, `across` windows wide.
engine::MeshRef facadeBox(int floors, int across);

} // namespace content::art
