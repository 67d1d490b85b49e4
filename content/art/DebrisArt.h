// The destruction effects' pools for the gameplay scene: pieces, dust and smoke, burning heaps, cracks in the
// street, flashes and sparks, each capped.
#pragma once

namespace engine {
class Runtime;
}

namespace content::art {

void buildDebris(engine::Runtime& rt);

} // namespace content::art
