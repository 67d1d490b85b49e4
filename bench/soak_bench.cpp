// Soak: an hour of game time in one process, the bot playing all ten levels over and over through the
// menus, with the resident memory at the start, every ten minutes and at the end. Growth shows a leak
// that no single level does.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/autoplay/Autoplayer.h"
#include "app/host/DesktopHost.h"
#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"

namespace {

long residentKb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const double hours = argc > 1 ? std::atof(argv[1]) : 1.0; // a shorter soak: soak_bench 0.1
    std::string dir = (std::filesystem::temp_directory_path() / "colossus-soak-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return 2;
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.audioDevice = false;
    o.dataDir = dir;
    o.seed = 11;
    auto rt = std::make_unique<engine::Runtime>(o);
    rt->setHost(std::make_unique<app::DesktopHost>([] {}));
    rt->service<engine::AudioService>();
    rt->service<engine::RenderService>();
    content::registerScenes(*rt);
    rt->scenes().load(0);

    const float dt = 1.0f / 60.0f;
    const double end = hours * 3600.0;
    app::autoplay::AutoplayPlan plan;
    plan.firstLevel = 1;
    plan.lastLevel = 10;
    auto bot = std::make_unique<app::autoplay::Autoplayer>(*rt, plan);
    int levels = 0, won = 0, passes = 1;
    bot->onResult = [&](const app::autoplay::LevelResult& r) {
        ++levels;
        won += r.won ? 1 : 0;
    };
    rt->frame(dt);
    const long startKb = residentKb();
    std::printf("soak: start, resident %ld kB\n", startKb);
    auto wallStart = std::chrono::steady_clock::now();
    double nextReport = 600.0;
    long frames = 1;
    while (rt->time().unscaledTime() < end) {
        if (!bot->beforeFrame()) {
            // A pass is over (or stuck): the game goes back to its first screen and the bot starts again.
            // A lost game leaves the clock stopped under its panel, as a restart from the menu would not.
            auto onResult = bot->onResult;
            rt->time().setTimeScale(1.0f);
            rt->scenes().load(0);
            bot = std::make_unique<app::autoplay::Autoplayer>(*rt, plan);
            bot->onResult = onResult;
            ++passes;
        }
        rt->frame(dt);
        ++frames;
        if (rt->time().unscaledTime() >= nextReport) {
            std::printf("soak: %4.0f min, resident %ld kB, %d levels played (%d won)\n", nextReport / 60.0, residentKb(),
                        levels, won);
            std::fflush(stdout);
            nextReport += 600.0;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const long endKb = residentKb();
    std::printf("soak: end after %.0f s of game time (%ld frames, %.1f s wall), resident %ld kB (start %ld kB, %+ld kB); "
                "%d levels played, %d won, %d passes\n",
                rt->time().unscaledTime(), frames, wall, endKb, startKb, endKb - startKb, levels, won, passes);
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
