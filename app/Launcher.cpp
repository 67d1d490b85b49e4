// Start-up of the game: options, the runtime, the scenes, and the chosen mode.
#include "app/Launcher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/Game.h"
#include "app/Options.h"

namespace app {

namespace {

int runHeadless(Game& game, const Options& o)
{
    const bool paced = !o.frames; // an endless run keeps to real time; a counted one runs flat out
    auto next = std::chrono::steady_clock::now();
    for (long frame = 0; !o.frames || frame < *o.frames; ++frame) {
        game.runtime().frame(static_cast<float>(o.dt));
        if (game.runtime().quitRequested())
            break;
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.dt));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

} // namespace

int launch(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "colossus: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    Options& o = *options;
    if (o.host.empty())
        o.host = o.automation ? "record" : (o.headless && !o.autoplay ? "none" : "desktop");
    if (o.dataDir.empty())
        o.dataDir = defaultDataDir();

    Game game(o);
    if (!game.start(error)) {
        std::fprintf(stderr, "colossus: %s\n", error.c_str());
        return 2;
    }
    if (o.automation)
        return game.runAutomation();
    if (o.autoplay)
        return game.runAutoplay();
    if (!o.screenshot.empty() && (o.headless || !std::getenv("DISPLAY")))
        return game.runScreenshot();
    if (o.headless)
        return runHeadless(game, o);
    return game.runWindow();
}

} // namespace app
