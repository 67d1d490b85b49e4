// The entry points the fuzzers feed, shared with the test that replays their corpus and the crashes kept in it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One automation request line (no newline) into the driver of a game with its real scenes.
int driverRequest(const uint8_t* data, size_t size);
// The bytes as a settings.db, opened as the game opens its store, then read and written.
int settingsFile(const uint8_t* data, size_t size);
// A host callback: object, method and optional argument split at NUL bytes, delivered at the next frame.
int hostCallback(const uint8_t* data, size_t size);
// A navigation mesh cache as a start of the game reads it. An odd first byte: the bytes are the whole file
// (its header, counts and checksums). An even one: the rest is one mesh, put in a file with a checksum that
// matches, so that changes inside the tiles reach the checks before Detour.
int navMeshCache(const uint8_t* data, size_t size);

} // namespace fuzz
