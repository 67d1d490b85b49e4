// The hero's two bodies made of shaped parts: the giant robot and the helicopter.
#pragma once

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content::hero {

// The shop's three robots: the same joints, fists and feet at the same places (so each reaches as far), in
// a build of their own.
enum class RobotBuild { Titan, Aurum, Blaze };
// The build of a shop character (0..2); anything else is the first.
RobotBuild robotBuild(int character);

// Builds the robot's parts under `root` (about 7 m tall, feet at the root's origin, facing +Z).
// Parts are named (Pelvis, Torso, Head, LeftArm/LeftForearm/LeftFist, ...) so poses can drive them.
void buildRobot(engine::Runtime& rt, engine::GameObject& root, RobotBuild build = RobotBuild::Titan);
// Builds the helicopter's body, tail and rotors under `root`.
void buildHelicopter(engine::Runtime& rt, engine::GameObject& root);

} // namespace content::hero
