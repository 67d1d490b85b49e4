// Game start-up shared by every mode.
#include "app/Game.h"

#include "engine/ui/Canvas.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/automation/AutomationDriver.h"
#include "app/autoplay/AutoplayRun.h"
#include "app/automation/ScreenshotHook.h"
#include "app/automation/Session.h"
#include "app/host/DesktopHost.h"
#include "app/window/WindowMode.h"
#include "content/Scenes.h"
#include "content/gameplay/LevelTable.h"
#include "engine/audio/AudioService.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/render/RenderService.h"
#include "game/level/StateHash.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "engine/platform/Settings.h"

namespace app {

Game::Game(const Options& options) : options_(options)
{
    engine::RuntimeOptions ro;
    ro.seed = options.seed;
    ro.dataDir = options.dataDir;
    const bool appHost = options.host == "desktop" || options.host == "web"; // the game's own hosts
    ro.host = appHost ? "none" : options.host;
    ro.echoLog = true;
    // Headless runs never touch a sound device; the window opens one, or falls back to silence.
    ro.audioDevice = !options.headless;
    runtime_ = std::make_unique<engine::Runtime>(ro);
    runtime_->service<engine::AudioService>();
    runtime_->service<engine::RenderService>(); // visibility works headless too
    if (appHost)
        runtime_->setHost(makeHost(options.host, *runtime_));
    // The driver shows its calls on request; anywhere else a recording host tells them in the log.
    if (options.host == "record" && !options.automation)
        runtime_->host().setTraced(true);
}

bool Game::start(std::string& error)
{
    if (!options_.levelsDir.empty())
        content::useLevelFolder(options_.levelsDir);
    if (!content::loadLevels(error)) {
        error = "the levels cannot be played:\n" + error;
        return false;
    }
    const int levels = static_cast<int>(content::levelTable().size());
    if (options_.autoplay && options_.level && *options_.level > levels) {
        error = "--level for --autoplay is a level from 1 to " + std::to_string(levels);
        return false;
    }
    content::registerScenes(*runtime_);
    // Autoplay reaches its level through the menus, as a player does.
    if (options_.level && !options_.autoplay)
        game::StaticClass::of(*runtime_).levelIndex = *options_.level;
    auto& scenes = runtime_->scenes();
    bool ok = true;
    if (options_.scene.empty()) {
        scenes.load(0);
    } else {
        char* end = nullptr;
        long index = std::strtol(options_.scene.c_str(), &end, 10);
        ok = (*end == '\0') ? scenes.load(static_cast<int>(index)) : scenes.load(options_.scene);
        if (!ok)
            error = "no scene " + options_.scene + " (scenes: StartUp, MainMenu, GamePlay or 0..2)";
    }
    if (ok && !options_.record.empty()) {
        replay::Start start;
        start.seed = options_.seed;
        start.scene = options_.scene.empty() ? scenes.nameOf(0) : options_.scene; // named, or the first
        if (options_.level && !options_.autoplay)
            start.level = options_.level;
        start.host = options_.host;
        start.autoplay = options_.autoplay;
        recorder_ = std::make_unique<replay::Recorder>();
        ok = recorder_->begin(*runtime_, options_.record, start, error);
    }
    return ok;
}

// An empty result means either no recorder or a failed write; launch() tells them apart by asking
// only when --record was given. The recorder is dropped afterwards, so a second call returns empty
// too.
std::string Game::finishRecording()
{
    if (!recorder_)
        return {};
    std::string hash = recorder_->finish();
    if (hash.empty())
        std::fprintf(stderr, "colossus: could not write the replay %s\n", options_.record.c_str());
    else
        std::fprintf(stderr, "colossus: recorded %llu frames to %s, state hash %s\n",
                     static_cast<unsigned long long>(runtime_->time().frameCount()), options_.record.c_str(), hash.c_str());
    recorder_.reset();
    return hash;
}

int Game::runReplay(const replay::Recording& recording)
{
    // What a driver did besides inputs, done again by a driver at the same frames.
    AutomationDriver driver(*runtime_);
    replay::Playback playback(*runtime_, recording, [&driver](const std::string& request) {
        std::string refused; // refused as it was when recorded, in the same state
        driver.replay(request, refused);
    });
    if (options_.headless) {
        float dt = 0.0f;
        while (playback.next(dt) && !runtime_->quitRequested())
            runtime_->frame(dt);
    } else {
        WindowOptions w;
        w.width = options_.width;
        w.height = options_.height;
        w.frameSource = [&playback](float& dt) { return playback.next(dt); };
        if (int code = app::runWindow(*runtime_, w); code != 0)
            return code;
    }
    const std::string hash = game::hashText(game::stateHash(*runtime_));
    const unsigned long long frames = playback.frames();
    const bool same = hash == recording.hash && frames == recording.frames;
    std::printf("replay: %llu frames, state hash %s, recorded %s after %llu frames: %s\n", frames, hash.c_str(),
                recording.hash.c_str(), static_cast<unsigned long long>(recording.frames),
                same ? "the same" : "DIFFERENT");
    return same ? 0 : 1;
}

int Game::runAutomation()
{
    // A driver that goes away mid-session must not kill the game with a signal; the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Screenshots render the current state offscreen, as --screenshot does; no frame is run for them.
    // A request names a new file in one folder; only the command line may name any path.
    AutomationDriver driver(*runtime_);
    // Without a window the game plays at the size its pictures are taken at: what lays itself out as it
    // runs (a sight drawn at the middle of the screen) is then where the picture shows it.
    if (options_.headless)
        runtime_->service<engine::UiSystem>().setScreenSize({options_.width, options_.height});
    if (recorder_)
        driver.setRecorder([this](const std::string& request) { recorder_->request(request); });
    driver.setScreenshot([this](const std::string& file, const engine::UiRect* crop) -> std::string {
        std::string error;
        if (renderScreenshot(*runtime_, file, options_.width, options_.height, crop, &error,
                             engine::Texture::Replace::NewFileOnly))
            return {};
        return error;
    });
    if (!options_.screenshotDir.empty())
        driver.setScreenshotFolder(options_.screenshotDir);
    return runSession(driver, stdin, stdout);
}

int Game::runWindow()
{
    WindowOptions w;
    w.width = options_.width;
    w.height = options_.height;
    // 0 stands for no --frames, so --frames 0 hands the window the same value as leaving the
    // option out.
    w.maxFrames = options_.frames ? static_cast<int>(*options_.frames) : 0;
    w.screenshotOnExit = options_.screenshot;
    // Of the run methods here, only this one gives the opener a launcher.
    auto& pages = runtime_->service<engine::UrlOpener>();
    pages.setLauncher(pages.systemBrowser());
    return app::runWindow(*runtime_, w);
}

int Game::runAutoplay()
{
    autoplay::AutoplayPlan plan;
    plan.firstLevel = options_.allLevels ? 1 : options_.level.value_or(1);
    plan.lastLevel = options_.allLevels ? static_cast<int>(content::levelTable().size()) : plan.firstLevel;
    plan.poundOnly = options_.autoplayPoundOnly;
    if (plan.poundOnly) // it plays on past a level it loses: every level is open to it
        runtime_->settings().setInt(game::keys::LevelsUnlocked, plan.lastLevel);
    if (options_.headless)
        return autoplay::runHeadless(*runtime_, plan, options_.dt, stdout);
    autoplay::Autoplayer bot(*runtime_, plan);
    bot.onResult = [](const autoplay::LevelResult& r) {
        std::printf("%s\n", autoplay::describe(r).c_str());
        std::fflush(stdout);
    };
    WindowOptions w;
    w.width = options_.width;
    w.height = options_.height;
    w.beforeFrame = [&bot] { return bot.beforeFrame(); };
    // With --frames and --screenshot: a picture of the window after that many frames of play.
    w.maxFrames = options_.frames ? static_cast<int>(*options_.frames) : 0;
    w.screenshotOnExit = options_.screenshot;
    int code = app::runWindow(*runtime_, w);
    if (code != 0)
        return code;
    std::fputs(autoplay::moveTable(bot.results()).c_str(), stdout);
    if (!bot.succeeded()) {
        std::printf("autoplay failed: %s\n", bot.problem().empty() ? "the window closed first" : bot.problem().c_str());
        return 1;
    }
    return 0;
}

int Game::runScreenshot()
{
    // A fixed number of headless frames, then one picture of where the game stands.
    const long frames = options_.frames ? *options_.frames : 2;
    for (long i = 0; i < frames && !runtime_->quitRequested(); ++i)
        runtime_->frame(static_cast<float>(options_.dt));
    // No frame follows the picture: the navigation mesh still coming in would be finished at exit, for the data
    // folder's file, its build threads' memory on top of the driver's. Now it comes before the driver's, and
    // the mesh goes with the process's copy of it, as no picture shows either.
    runtime_->service<engine::NavMeshService>().letGo();
    engine::NavMeshService::clearCache();
    std::string error;
    if (!app::renderScreenshot(*runtime_, options_.screenshot, options_.width, options_.height, nullptr, &error)) {
        std::fprintf(stderr, "colossus: no screenshot: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "colossus: wrote %s\n", options_.screenshot.c_str());
    return 0;
}

} // namespace app
