// The marker over what still counts toward a target: people yellow, enemies red, structures blue.
#pragma once

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content {

// A spinning diamond `height` above the owner's origin, drawn while it counts (game::TargetMarker);
// `counts` is one of game::TargetMarker::Counts.
void addTargetMarker(engine::Runtime& rt, engine::GameObject& owner, float height, int counts, int layer);

} // namespace content
