// Runs the autoplay bot over a whole game, headless or in the window, and reports each level.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/Autoplayer.h"

namespace engine {
class Runtime;
}

namespace app::autoplay {

// One line per level: "level 3: won in 84.2 s, lowest health 62%, left 0 0 0".
std::string describe(const LevelResult& r);
// Each level's moves, a row a level, with a line of totals and the wins.
std::string moveTable(const std::vector<LevelResult>& results);

// Plays headless with a fixed frame time until the plan is done or fails. Returns 0 when every
// planned level was won, 1 otherwise. Lines go to `out`. `maxFrames` guards against a stalled game.
int runHeadless(engine::Runtime& rt, const AutoplayPlan& plan, double dt, std::FILE* out, long maxFrames = 20'000'000);

} // namespace app::autoplay
