// What a navigation mesh read back from the data folder must pass before Detour sees it. Detour trusts the
// bytes it is given: a tile altered under a sound checksum would crash it, on every start.
#pragma once

#include <cstddef>
#include <string>

struct dtNavMeshParams;

namespace engine::navcache {

// The largest grid the game plans (Detour's tile bits); anything larger did not come from this game.
inline constexpr int kMaxTiles = 1 << 14;

// Empty when a grid of `width` x `height` tiles of `tileWorld` metres at `origin`, under Detour's `params`, is
// one this game would plan; otherwise what is wrong with it.
std::string gridProblem(int width, int height, float tileWorld, const float* origin, const dtNavMeshParams& params);

// Empty when `data` is a whole tile of this build's Detour for grid cell (tx, ty): its header, every count
// against the bytes, and every index inside (corners, neighbours, detail meshes, the bounding tree, off-mesh
// links); otherwise what is wrong with it.
std::string tileProblem(const unsigned char* data, size_t size, int tx, int ty, const dtNavMeshParams& params);

} // namespace engine::navcache
