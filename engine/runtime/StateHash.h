// A fingerprint of a runtime's scene (objects, activity, poses, game clock) to pin determinism.
#pragma once

#include <cstdint>

namespace engine {

class Runtime;

// Same seed, same inputs, same frames: same hash, bit for bit.
uint64_t stateHash(const Runtime& runtime);

} // namespace engine
