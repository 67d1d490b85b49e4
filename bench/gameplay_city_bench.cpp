// The gameplay scene's own costs: building the scene, its navigation mesh (first build and from the
// cache), and a frame of a level in play. Prints figures; run pinned: `taskset -c 2 ./build/gameplay_city_bench`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

} // namespace

int main(int argc, char** argv)
{
    int threads = argc > 1 ? std::atoi(argv[1]) : 1;
    // Zero for the cell or tile size, also what a non-numeric argument parses to, keeps the
    // service's own setting.
    float cell = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 0.0f;
    int tile = argc > 3 ? std::atoi(argv[3]) : 0;
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.audioDevice = false;
    engine::Runtime rt(o);
    rt.service<engine::AudioService>();
    rt.service<engine::RenderService>();
    content::registerScenes(rt);
    // Chosen before the load, so that the scene comes up as the level the last figure names.
    game::StaticClass::of(rt).levelIndex = 1;

    auto t0 = Clock::now();
    rt.scenes().load("GamePlay");
    // Timed together with the load, so work that loading leaves to the first frame is counted too.
    rt.frame(1.0f / 60.0f);
    auto t1 = Clock::now();
    std::printf("gameplay scene build + first frame: %.1f ms, %zu objects\n", ms(t0, t1), rt.objects().size());

    auto& nav = rt.service<engine::NavMeshService>();
    // A copy: changes take effect only through setSettings.
    engine::NavMeshSettings settings = nav.settings();
    settings.threads = threads;
    if (cell > 0.0f)
        settings.cellSize = cell;
    if (tile > 0)
        settings.tileSize = tile;
    // The order matters: the first pass empties the cache and its build fills it again, the second
    // pass reads it. The printed label comes from the build's own fromCache, so a missed cache
    // shows up in the output.
    for (bool cached : {false, true}) {
        if (!cached)
            engine::NavMeshService::clearCache();
        settings.cache = true;
        nav.setSettings(settings);
        nav.build();
        const auto& s = nav.lastBuild();
        std::printf("navigation mesh (%d thread%s, %s): %.1f ms, %d tiles, %d polygons from %d triangles\n", threads,
                    threads == 1 ? "" : "s", s.fromCache ? "from the cache" : "first build", s.milliseconds, s.tiles,
                    s.polygons, s.triangles);
    }

    // Normal game speed, whatever the scene's start left behind, so the 600 frames are 10 s of
    // play.
    rt.time().setTimeScale(1.0f);
    std::vector<double> frames;
    for (int i = 0; i < 600; ++i) {
        auto a = Clock::now();
        rt.frame(1.0f / 60.0f);
        frames.push_back(ms(a, Clock::now()));
    }
    // Sorting puts the minimum first, the maximum last and the median at index 300.
    std::sort(frames.begin(), frames.end());
    std::printf("level 1 in play, headless: median %.3f ms, min %.3f, max %.3f per frame\n", frames[frames.size() / 2],
                frames.front(), frames.back());
    return 0;
}
