// Makes the helicopter a form of the hero: flight, chase camera, its on-screen controls and the transformation.
#pragma once

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content::hero {

// Call once the HUD exists ("Canvas/RobotCanvas" with its "TransformButton", and "Canvas/CarCanvas").
// `robot` is the rigged hero, `heli` the helicopter model (inactive), `camera` the main camera that
// follows the robot; `gunControls` the robot's gun controls, made empty under RobotCanvas when null.
// Returns the object carrying the transformation, or null (and an error in the log) without the HUD.
engine::GameObject* rigHelicopter(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject& heli,
                                  engine::GameObject& camera, engine::GameObject* gunControls = nullptr);

} // namespace content::hero
