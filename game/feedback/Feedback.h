// What the player is told about blows: the hero hurt from somewhere, a blow of the hero's landing, a heavy
// impact that shakes the view. Each finds its display at the moment of use; a scene without one shows nothing.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Runtime;
}

namespace game::feedback {

// The hero lost health to something at `from` (a gunner, a soldier, an officer).
void heroHurt(engine::Runtime& rt, glm::vec3 from);
// A blow of the hero's struck something that counts toward a target, at `at`; `finished` when it fell to it.
void hitLanded(engine::Runtime& rt, glm::vec3 at, bool finished);
// A heavy impact at `at` (a slam, a tower falling): every camera shakes, less the farther it is.
void shake(engine::Runtime& rt, glm::vec3 at, float strength);

} // namespace game::feedback
