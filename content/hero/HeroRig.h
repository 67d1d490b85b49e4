// Makes the robot a hero the player drives: body, collider, animator, controller base and walk.
#pragma once

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content::hero {

void rigRobot(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject& camera);

} // namespace content::hero
