// The three characters' looks (robot and vehicle textures), for the shop's preview and the gameplay scene.
#pragma once

#include <array>

#include "engine/render/Texture.h"

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content::menus {

// Per character (0..2), made once per process.
const std::array<engine::TextureRef, 3>& robotLooks();
const std::array<engine::TextureRef, 3>& vehicleLooks();

// Puts a character's robot look on every part of a robot model (their own materials).
void dressRobot(engine::GameObject& robot, int character);

// Gameplay scene: adds the component that puts the chosen character's look on the hero. The
// vehicle's hull gets a material of its own scene, so a look never outlives the scene.
void addCharacterSelector(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject& vehicle);

} // namespace content::menus
