// Game start-up shared by every mode.
#include "app/Game.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/automation/AutomationDriver.h"
#include "app/automation/Session.h"
#include "content/Scenes.h"
#include "game/core/StaticClass.h"

namespace app {

Game::Game(const Options& options) : options_(options)
{
    engine::RuntimeOptions ro;
    ro.seed = options.seed;
    ro.dataDir = options.dataDir;
    ro.host = options.host;
    ro.echoLog = true;
    runtime_ = std::make_unique<engine::Runtime>(ro);
}

bool Game::start(std::string& error)
{
    content::registerScenes(*runtime_);
    if (options_.level)
        game::StaticClass::levelIndex = *options_.level;
    auto& scenes = runtime_->scenes();
    if (options_.scene.empty()) {
        scenes.load(0);
        return true;
    }
    char* end = nullptr;
    long index = std::strtol(options_.scene.c_str(), &end, 10);
    bool ok = (*end == '\0') ? scenes.load(static_cast<int>(index)) : scenes.load(options_.scene);
    if (!ok)
        error = "no scene " + options_.scene + " (scenes: StartUp, MainMenu, GamePlay or 0..2)";
    return ok;
}

int Game::runAutomation()
{
    // A driver that goes away mid-session must not kill the game with a signal; the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    AutomationDriver driver(*runtime_);
    return runSession(driver, stdin, stdout);
}

int Game::runWindow()
{
    std::fputs("colossus: window mode is not built yet; run `colossus --headless` instead\n", stderr);
    return 2;
}

} // namespace app
