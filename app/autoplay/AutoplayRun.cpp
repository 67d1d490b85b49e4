// Autoplay runner.
#include "app/autoplay/AutoplayRun.h"

#include <cmath>

#include "engine/runtime/Runtime.h"

namespace app::autoplay {

// The fixed buffer holds only the part with a bounded format: snprintf cuts an overlong reason at
// 255 characters, while the move counts are appended to the string afterwards and are never cut.
std::string describe(const LevelResult& r)
{
    char line[256];
    // Health is a fraction: 0.619 prints as 62%, where a plain cast would give 61. A count of -999
    // means its counter was not on screen when the level ended.
    std::snprintf(line, sizeof line, "level %d: %s in %.1f s, lowest health %d%%, left %d %d %d%s%s", r.level,
                  r.won ? "won" : "lost", r.gameSeconds, static_cast<int>(std::lround(r.lowestHealth * 100.0f)),
                  r.enemiesLeft, r.structuresLeft, r.pedestriansLeft, r.why.empty() ? "" : ", ", r.why.c_str());
    std::string out = line;
    out += ", moves:";
    for (int m = 0; m < kMoves; ++m)
        out += " " + std::string(moveName(static_cast<Move>(m))) + " " + std::to_string(r.moves[m]);
    return out;
}

std::string moveTable(const std::vector<LevelResult>& results)
{
    char line[160];
    std::string out = "moves used | level  result";
    for (int m = 0; m < kMoves; ++m) {
        // The width of 10 must match the cells below, or the columns drift apart.
        std::snprintf(line, sizeof line, " %10s", moveName(static_cast<Move>(m)));
        out += line;
    }
    out += "\n";
    int total[kMoves] = {}, won = 0;
    // One row per attempt: a level lost once and then won takes two rows, and both count in the
    // totals.
    for (const LevelResult& r : results) {
        std::snprintf(line, sizeof line, "moves used | %5d  %-6s", r.level, r.won ? "won" : "lost");
        out += line;
        for (int m = 0; m < kMoves; ++m) {
            std::snprintf(line, sizeof line, " %10d", r.moves[m]);
            out += line;
            total[m] += r.moves[m];
        }
        out += "\n";
        won += r.won ? 1 : 0;
    }
    // Three wins in twelve attempts print as " 3/12", as wide as the level column.
    std::snprintf(line, sizeof line, "moves used | %2d/%-2d  won   ", won, static_cast<int>(results.size()));
    out += line;
    for (int m = 0; m < kMoves; ++m) {
        std::snprintf(line, sizeof line, " %10d", total[m]);
        out += line;
    }
    return out + "\n";
}

int runHeadless(engine::Runtime& rt, const AutoplayPlan& plan, double dt, std::FILE* out, long maxFrames)
{
    Autoplayer bot(rt, plan);
    // Called as each attempt ends, inside beforeFrame; the flush gets the line out even if the run
    // is killed later.
    bot.onResult = [out](const LevelResult& r) {
        std::fprintf(out, "%s\n", describe(r).c_str());
        std::fflush(out);
    };
    long frame = 0;
    // The bot sets its inputs before the frame that reads them. The frame cap is tested last, so
    // on reaching it beforeFrame has run once more than the game.
    while (bot.beforeFrame() && !rt.quitRequested() && frame++ < maxFrames)
        rt.frame(static_cast<float>(dt));
    std::fputs(moveTable(bot.results()).c_str(), out);
    // A loss in this mode ends the run without marking it failed, so the exit code is 0 and only
    // the count shows it.
    if (plan.poundOnly && bot.succeeded()) {
        size_t won = 0;
        for (const LevelResult& r : bot.results())
            won += r.won ? 1 : 0;
        std::fprintf(out, "autoplay (ground-pound only): %zu of %zu level(s) won\n", won, bot.results().size());
        return 0;
    }
    if (!bot.succeeded()) {
        // The problem text is empty when a quit or the frame cap ended the loop.
        std::fprintf(out, "autoplay failed: %s\n",
                     !bot.problem().empty() ? bot.problem().c_str() : "the game stopped before the plan was done");
        return 1;
    }
    std::fprintf(out, "autoplay: %zu level(s) played, all won\n", bot.results().size());
    return 0;
}

} // namespace app::autoplay
