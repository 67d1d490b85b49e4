// The command line of colossus.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool automation = false;
    bool autoplay = false; // the game plays itself through the menus and its levels
    bool allLevels = false; // with autoplay: every level of the data in a row
    bool autoplayPoundOnly = false; // with autoplay: --autoplay-moves pound, the ground-pound and nothing else
    bool help = false;
    std::filesystem::path dataDir;
    std::filesystem::path levelsDir; // empty: data/levels found beside the binary
    std::string host;     // empty: the mode's default
    uint64_t seed = 1;
    std::string scene;    // name or build index; empty: index 0
    std::optional<int> level;
    std::optional<long> frames;
    double dt = 1.0 / 60.0;
    std::string screenshot; // write a PNG of the last frame and stop
    std::filesystem::path screenshotDir; // where the automation's screenshots go; empty: the data folder's
    std::string record;     // write a replay of this run
    std::string replay;     // play a replay back instead of a player
    int width = 1280;
    int height = 720;
};

// Parses argv; on a bad argument returns nullopt and puts the reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();
// $XDG_DATA_HOME/colossus, else ~/.local/share/colossus, else ./colossus-data.
std::filesystem::path defaultDataDir();

} // namespace app
