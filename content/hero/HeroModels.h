// The hero's two bodies made of shaped parts: the giant robot and the helicopter.
#pragma once

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content::hero {

// Builds the robot's parts under `root` (about 7 m tall, feet at the root's origin, facing +Z).
// Parts are named (Pelvis, Torso, Head, LeftArm/LeftForearm/LeftFist, ...) so poses can drive them.
void buildRobot(engine::Runtime& rt, engine::GameObject& root);
// Builds the helicopter's body, tail and rotors under `root`.
void buildHelicopter(engine::Runtime& rt, engine::GameObject& root);

} // namespace content::hero
