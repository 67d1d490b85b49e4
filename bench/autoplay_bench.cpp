// Whole-game figures, headless: a cold start to the first playable frame of a level (new data directory,
// no mesh in memory, then again with the mesh file on disk), and the bot's autoplay run of all ten levels
// with its wall time, frames a second and each level's frame time in play (p50, p99, max after its first frame).
//
// Run pinned to one core: taskset -c 2 ./build/autoplay_bench [seed]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/Autoplayer.h"
#include "app/host/DesktopHost.h"
#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string freshDir()
{
    std::string dir = (std::filesystem::temp_directory_path() / "colossus-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        std::exit(2);
    return dir;
}

std::unique_ptr<engine::Runtime> makeRuntime(const std::string& dir, uint64_t seed)
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.dataDir = dir;
    o.host = "desktop";
    o.seed = seed;
    o.audioDevice = false;
    auto rt = std::make_unique<engine::Runtime>(o);
    rt->setHost(app::makeHost("desktop", *rt));
    rt->service<engine::AudioService>();
    rt->service<engine::RenderService>();
    content::registerScenes(*rt);
    return rt;
}

// Loads the level's gameplay scene and runs its first frame, as the level button does.
double startLevel(const std::string& dir, int level)
{
    auto rt = makeRuntime(dir, 1);
    game::StaticClass::of(*rt).levelIndex = level;
    auto t0 = Clock::now();
    rt->scenes().load("GamePlay");
    rt->frame(1.0f / 60.0f);
    double took = ms(t0, Clock::now());
    const auto& nav = rt->service<engine::NavMeshService>().lastBuild();
    std::printf("  level %2d: %6.1f ms to the first frame (navigation mesh %5.1f ms, %s, %d tiles, %d to come)\n", level,
                took, nav.milliseconds, nav.fromCache ? "from the cache" : "built", nav.tiles, nav.pendingTiles);
    // The rest of the mesh comes in over the next frames; the heaviest of them says what play feels.
    int frames = 0;
    double heaviest = 0.0;
    auto t1 = Clock::now();
    while (nav.pendingTiles > 0 && frames < 600) {
        auto a = Clock::now();
        rt->frame(1.0f / 60.0f);
        heaviest = std::max(heaviest, ms(a, Clock::now()));
        ++frames;
    }
    if (frames > 0)
        std::printf("            the whole mesh (%d tiles) %d frames later, %.1f ms on, heaviest of those frames %.1f ms\n",
                    nav.tiles, frames, ms(t1, Clock::now()), heaviest);
    return took;
}

struct Stats {
    double p50 = 0, p99 = 0, mean = 0, max = 0;
    int over = 0; // frames over 16.7 ms, a frame of a 60 Hz display
};

Stats statsOf(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
    s.p50 = at(0.5);
    s.p99 = at(0.99);
    s.max = v.back();
    for (double x : v) {
        s.mean += x;
        s.over += x > 1000.0 / 60.0 ? 1 : 0;
    }
    s.mean /= static_cast<double>(v.size());
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3;

    std::printf("cold start (new data directory, nothing in memory):\n");
    for (int level : {1, 10}) {
        std::string dir = freshDir();
        engine::NavMeshService::clearCache();
        startLevel(dir, level);
        std::printf("  again, a new process's view (nothing in memory, the data directory kept):\n");
        engine::NavMeshService::clearCache();
        startLevel(dir, level);
        std::filesystem::remove_all(dir);
    }

    engine::NavMeshService::clearCache();
    std::string dir = freshDir();
    auto rt = makeRuntime(dir, seed);
    rt->scenes().load(0);
    app::autoplay::AutoplayPlan plan;
    plan.firstLevel = 1;
    plan.lastLevel = 10;
    app::autoplay::Autoplayer bot(*rt, plan);
    int won = 0, played = 0;
    bot.onResult = [&](const app::autoplay::LevelResult& r) {
        ++played;
        won += r.won ? 1 : 0;
    };
    const int gameplay = rt->scenes().indexOf("GamePlay");
    // A level's first frame loads its scene; every later frame is play, where a hitch shows.
    std::vector<std::vector<double>> inPlay(11);
    std::vector<double> firstFrame(11, 0.0);
    long frames = 0;
    bool wasPlaying = false;
    int lastLevel = 0;
    auto wall0 = Clock::now();
    while (bot.beforeFrame() && frames < 2'000'000) {
        bool loaded = rt->scenes().loadPending(); // this frame loads a scene
        auto a = Clock::now();
        rt->frame(1.0f / 60.0f);
        double took = ms(a, Clock::now());
        bool playing = rt->scenes().activeIndex() == gameplay;
        int level = game::StaticClass::of(*rt).levelIndex;
        if (playing && level >= 1 && level <= 10) {
            if (loaded || !wasPlaying || level != lastLevel)
                firstFrame[static_cast<size_t>(level)] = std::max(firstFrame[static_cast<size_t>(level)], took);
            else
                inPlay[static_cast<size_t>(level)].push_back(took);
        }
        wasPlaying = playing;
        lastLevel = level;
        ++frames;
    }
    double wall = ms(wall0, Clock::now()) / 1000.0;
    std::printf("autoplay, ten levels, seed %llu: %d played, %d won, %ld frames (%.0f s of game time) in %.2f s of wall "
                "time, %.0f frames a second\n",
                static_cast<unsigned long long>(seed), played, won, frames, frames / 60.0, wall, frames / wall);
    int heaviest = 1, over = 0;
    double worst = 0.0;
    for (int level = 1; level <= 10; ++level) {
        Stats s = statsOf(inPlay[static_cast<size_t>(level)]);
        if (s.p50 > statsOf(inPlay[static_cast<size_t>(heaviest)]).p50)
            heaviest = level;
        over += s.over;
        worst = std::max(worst, s.max);
        std::printf("  level %2d in play: %6zu frames, p50 %.3f ms, p99 %.3f ms, max %.2f ms, mean %.3f ms, over 16.7 ms %d "
                    "(its first frame %.1f ms)\n",
                    level, inPlay[static_cast<size_t>(level)].size(), s.p50, s.p99, s.max, s.mean, s.over,
                    firstFrame[static_cast<size_t>(level)]);
    }
    Stats h = statsOf(inPlay[static_cast<size_t>(heaviest)]);
    std::printf("heaviest gameplay frame, headless: level %d, p50 %.3f ms, mean %.3f ms\n", heaviest, h.p50, h.mean);
    std::printf("after each level's first frame: %d frame(s) over 16.7 ms, the longest %.2f ms\n", over, worst);
    std::filesystem::remove_all(dir);
    return won == 10 ? 0 : 1;
}
