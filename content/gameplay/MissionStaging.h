// The missions as the gameplay scene shows them: the typed mission text, the health hint it leaves,
// the mission-accomplished panel, and each level's checkpoints and goal volume.
#pragma once

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content {

// The typewriter types the chosen level's message once play starts; its OK brings back time and
// shows the hint. Goal and checkpoints go into the groups "Level1", "Level2"... of the level data.
void stageMissions(engine::Runtime& rt, engine::GameObject& canvas, int level);

} // namespace content
