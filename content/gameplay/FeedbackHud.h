// The hit feedback of the gameplay scene: red rim, direction arrows, hit mark, low-health warning, pulsing
// counters and shaking cameras, wired to the vitals object and the HUD already built.
#pragma once

namespace engine {
class Runtime;
}

namespace content {

void buildFeedback(engine::Runtime& rt);

} // namespace content
