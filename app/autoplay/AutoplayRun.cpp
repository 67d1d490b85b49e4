// Autoplay runner.
#include "app/autoplay/AutoplayRun.h"

#include <cmath>

#include "engine/runtime/Runtime.h"

namespace app::autoplay {

std::string describe(const LevelResult& r)
{
    // snprintf cuts the line at 255 characters, so a long reason loses its end. Health is a
    // fraction rounded to a percentage: 0.624 prints as 62%. A counter missing from the last view
    // shows as -999.
    char line[256];
    std::snprintf(line, sizeof line, "level %d: %s in %.1f s, lowest health %d%%, left %d %d %d%s%s", r.level,
                  r.won ? "won" : "lost", r.gameSeconds, static_cast<int>(std::lround(r.lowestHealth * 100.0f)),
                  r.enemiesLeft, r.structuresLeft, r.pedestriansLeft, r.why.empty() ? "" : ", ", r.why.c_str());
    return line;
}

int runHeadless(engine::Runtime& rt, const AutoplayPlan& plan, double dt, std::FILE* out, long maxFrames)
{
    Autoplayer bot(rt, plan);
    bot.onResult = [out](const LevelResult& r) {
        std::fprintf(out, "%s\n", describe(r).c_str());
        std::fflush(out);
    };
    long frame = 0;
    // The bot acts before the frame, so that frame sees its input. The frame limit is tested last.
    while (bot.beforeFrame() && !rt.quitRequested() && frame++ < maxFrames)
        rt.frame(static_cast<float>(dt));
    if (!bot.succeeded()) {
        // problem() is empty when the game quit or the frame limit ran out before the bot itself
        // gave up.
        std::fprintf(out, "autoplay failed: %s\n",
                     !bot.problem().empty() ? bot.problem().c_str() : "the game stopped before the plan was done");
        return 1;
    }
    std::fprintf(out, "autoplay: %zu level(s) played, all won\n", bot.results().size());
    return 0;
}

} // namespace app::autoplay
