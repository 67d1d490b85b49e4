// The game's day: the sky's colours, the sun's disc and the clouds, and the fog that matches them.
#pragma once

namespace engine {
struct Environment;
}

namespace content::art {

void daySky(engine::Environment& env);

} // namespace content::art
