// Start-up of the game: options, the runtime, the scenes, and the chosen mode.
#include "app/Launcher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <stdlib.h>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Settings.h"

namespace app {

namespace {

// Turns the command line into one run of the game and its exit code. launch() parses the options,
// fills in a host and data folder where none was given, and then either replays a recording or
// builds a Game, starts it and picks one mode. A replay goes through replayFile(), which swaps the
// recorded start values into the options and works in a temporary folder. Code 2 stands for a run
// that could not begin, such as bad options or a scene that does not load.
int runHeadless(Game& game, const Options& o)
{
    const bool paced = !o.frames; // an endless run keeps to real time; a counted one runs flat out
    auto next = std::chrono::steady_clock::now();
    for (long frame = 0; !o.frames || frame < *o.frames; ++frame) {
        game.runtime().frame(static_cast<float>(o.dt));
        if (game.runtime().quitRequested())
            break;
        if (paced) {
            // The target moves on from the previous target, not from the current time, so time
            // spent inside a frame does not add up as drift. With a dt of 0.02, frame 50 is due
            // one second after the start.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.dt));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

// The folders of replays that were killed: a playing replay's game holds the lock in its folder, a killed
// one's no longer does. A folder without its lock file yet is one being made.
void clearStaleReplayFolders(const std::filesystem::path& tmp)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
        const std::filesystem::path folder = entry.path();
        if (!folder.filename().string().starts_with("colossus-replay-") ||
            !std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)))
            continue;
        bool stale = false;
        if (!std::filesystem::exists(folder / engine::DataFolderLock::kFileName, ec)) {
            // Killed before its game began, or one being made now: only an old one is stale.
            const auto made = std::filesystem::last_write_time(folder, ec);
            stale = !ec && std::filesystem::file_time_type::clock::now() - made > std::chrono::minutes(1);
        } else {
            engine::DataFolderLock probe(folder);
            stale = probe.held();
        }
        if (stale)
            std::filesystem::remove_all(folder, ec);
    }
}

// The run a recording describes, on a fresh data folder so that it starts from the recorded settings
// and leaves the player's own progress alone.
int replayFile(Options o)
{
    replay::Recording recording;
    std::string error;
    if (!replay::readRecording(o.replay, recording, error)) {
        std::fprintf(stderr, "colossus: %s\n", error.c_str());
        return 2;
    }
    clearStaleReplayFolders(std::filesystem::temp_directory_path());
    std::string dir = (std::filesystem::temp_directory_path() / "colossus-replay-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::fprintf(stderr, "colossus: cannot make a data folder for the replay\n");
        return 2;
    }
    o.dataDir = dir;
    o.seed = recording.start.seed;
    o.scene = recording.start.scene;
    o.level = recording.start.level;
    o.host = recording.start.host;
    int code = 2;
    {
        Game game(o);
        game.runtime().settings().setInts(recording.start.settings); // one commit, not one a key
        if (game.start(error))
            code = game.runReplay(recording);
        else
            std::fprintf(stderr, "colossus: %s\n", error.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return code;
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
    // Automation gets the recording host, a plain headless run gets none, and windowed or autoplay
    // runs get the desktop one.
    if (o.host.empty())
        o.host = o.automation ? "record" : (o.headless && !o.autoplay ? "none" : "desktop");
    if (o.dataDir.empty())
        o.dataDir = defaultDataDir();

    if (!o.replay.empty())
        return replayFile(o);

    Game game(o);
    if (!game.start(error)) {
        std::fprintf(stderr, "colossus: %s\n", error.c_str());
        return 2;
    }
    int code = 0;
    if (o.automation)
        code = game.runAutomation();
    else if (o.autoplay)
        code = game.runAutoplay();
    else if (!o.screenshot.empty() && (o.headless || !std::getenv("DISPLAY")))
        code = game.runScreenshot();
    else if (o.headless)
        code = runHeadless(game, o);
    else
        code = game.runWindow();
    // finishRecording() stands before the code test so that the file is closed even after a failed
    // run. A failed write turns success into 1 but leaves an earlier error code alone.
    if (!o.record.empty() && game.finishRecording().empty() && code == 0)
        code = 1;
    return code;
}

} // namespace app
