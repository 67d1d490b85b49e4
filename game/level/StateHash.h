// The game's fingerprint: the runtime's objects and clock, its StaticClass and the hero's vitals.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
}

namespace game {

// Same seed, same inputs, same frames: same hash. Replays and the determinism test compare it.
uint64_t stateHash(engine::Runtime& runtime);
// Sixteen hex digits, as replays print it.
std::string hashText(uint64_t hash);

} // namespace game
