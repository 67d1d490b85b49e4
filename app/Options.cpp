// Command line parsing.
#include "app/Options.h"

#include <cstdlib>

namespace app {

namespace {
// Succeeds only when strtol has used up the whole text: "12" gives 12, while "12x" stops at the x,
// returns false and leaves `out` untouched. A sign is taken too, so callers that want no negative
// numbers check the range themselves.
bool toLong(const std::string& s, long& out)
{
    // With nothing to convert strtol leaves `end` at the terminator, so an empty text would pass
    // the test below as 0.
    if (s.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    out = v;
    return true;
}
} // namespace

// launch prints this to stdout for --help and to stderr after the reason for a bad argument. The
// text is kept by hand, apart from the branches in parseOptions, so a changed option has to be
// changed in both places.
std::string usage()
{
    return "usage: colossus [--headless] [--automation] [--scene NAME|INDEX] [--level N] [--frames N]\n"
           "                [--dt SECONDS] [--data-dir DIR] [--host none|record|desktop] [--seed N]\n"
           "                [--screenshot FILE [--width W --height H]] [--screenshot-dir DIR]\n"
           "                [--autoplay [--level N | --all] [--autoplay-moves pound|all]] [--record FILE]\n"
           "                [--replay FILE] [--levels DIR]\n"
           "  --headless    run the frame loop without a window or sound (fixed frame time)\n"
           "  --automation  drive the game over JSON lines on standard input (see docs/automation.md)\n"
           "  --frames N    stop after N frames\n"
           "  --screenshot-dir DIR  the folder the automation's screenshot requests write new files into\n"
           "                (default: screenshots in the data folder)\n"
           "  --autoplay    the game plays itself from the start-up screen through the menus, level N (or\n"
           "                --all of them), with a player's inputs only; one line per level; exit 1 on a level\n"
           "                lost three times; at the end a table of the moves it used on each level\n"
           "  --autoplay-moves pound  the autoplay uses the ground-pound alone and stops at the first level it\n"
           "                loses (every level is open to it, so --level N tries each): which levels ask for more\n"
           "  --record FILE write the seed, the stored settings and every input with its frame to FILE, and the\n"
           "                state hash at the end\n"
           "  --levels DIR  read the level files (levelNN.json) from DIR rather than data/levels beside the game\n"
           "  --replay FILE play FILE back (with a fresh data folder) and print the state hash at its end;\n"
           "                exit 1 when it differs from the recorded one\n";
}

std::filesystem::path defaultDataDir()
{
    // A variable that is set but empty counts as unset; joined as it stands it would give the
    // relative folder "colossus" in the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "colossus";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "colossus";
    // This depends on where the program is started, so runs from different directories keep
    // separate data.
    return std::filesystem::current_path() / "colossus-data";
}

// Reads the arguments once from left to right into one Options; when an option is repeated the
// later value wins. Checks that concern two options wait until after the loop, so the order on the
// command line makes no difference.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" asks for a scene
        // called "--headless". Advancing `i` keeps the loop from reading the value as an option;
        // `a` stays bound to the option itself and can still be named in errors.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--automation")
            o.automation = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--all")
            o.allLevels = true;
        else if (a == "--autoplay-moves") {
            if (!value(v))
                return std::nullopt;
            if (v != "pound" && v != "all") {
                error = "--autoplay-moves must be pound or all";
                return std::nullopt;
            }
            o.autoplayPoundOnly = v == "pound";
        } else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--data-dir") {
            if (!value(v))
                return std::nullopt;
            o.dataDir = v;
        } else if (a == "--levels") {
            if (!value(v))
                return std::nullopt;
            o.levelsDir = v;
        } else if (a == "--host") {
            if (!value(o.host))
                return std::nullopt;
            // An empty text is refused here as well; only leaving the option out keeps the host
            // empty, and launch then picks one to suit the mode.
            if (o.host != "none" && o.host != "record" && o.host != "desktop") {
                error = "--host must be none, record or desktop";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            // A missing value ends here too, and the message below replaces the one from `value`.
            // Negative numbers are refused because the cast to unsigned would turn -1 into 2^64 -
            // 1.
            if (!value(v) || !toLong(v, n) || n < 0) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--scene") {
            if (!value(o.scene))
                return std::nullopt;
        } else if (a == "--level") {
            // No range is checked here, as it depends on the mode: autoplay's lower bound is
            // tested after the loop and its upper one in Game::start.
            if (!value(v) || !toLong(v, n)) {
                error = "--level needs a whole number";
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!value(v) || !toLong(v, n) || n < 0) {
                error = "--frames needs a whole number";
                return std::nullopt;
            }
            // A given 0 differs from no option at all: the headless loop runs no frame for 0 and
            // goes on without a limit when this is unset.
            o.frames = n;
        } else if (a == "--dt") {
            if (!value(v))
                return std::nullopt;
            char* end = nullptr;
            o.dt = std::strtod(v.c_str(), &end);
            // The range is written as a negated "inside" test so that "nan", which strtod accepts
            // and for which each comparison is false, is refused as well. An empty text reads as 0
            // and fails the lower bound.
            if (*end != '\0' || !(o.dt > 0.0 && o.dt <= 1.0)) {
                error = "--dt needs seconds above 0, at most 1";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return std::nullopt;
        } else if (a == "--screenshot-dir") {
            if (!value(v))
                return std::nullopt;
            o.screenshotDir = v;
        } else if (a == "--record") {
            if (!value(o.record))
                return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay))
                return std::nullopt;
        } else if (a == "--width" || a == "--height") {
            if (!value(v) || !toLong(v, n) || n < 16 || n > 8192) {
                error = a + " needs a size from 16 to 8192";
                return std::nullopt;
            }
            (a == "--width" ? o.width : o.height) = static_cast<int>(n);
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    // Only "pound" sets this flag, so "--autoplay-moves all" without --autoplay passes as the
    // default it is.
    if (o.autoplayPoundOnly && !o.autoplay) {
        error = "--autoplay-moves goes with --autoplay";
        return std::nullopt;
    }
    if (o.allLevels && !o.autoplay) {
        error = "--all goes with --autoplay";
        return std::nullopt;
    }
    // Autoplay in a window can take its picture when the window closes; the headless autoplay
    // takes none, so that pair is refused.
    if (o.autoplay && (o.automation || (o.headless && !o.screenshot.empty()))) {
        error = "--autoplay does not go with --automation, nor headless with --screenshot";
        return std::nullopt;
    }
    // launch goes to replayFile before it chooses a mode, so an automation, autoplay or screenshot
    // run asked for alongside would not take place.
    if (!o.replay.empty() && (o.automation || o.autoplay || !o.record.empty() || !o.screenshot.empty())) {
        error = "--replay plays a recording by itself: not with --automation, --autoplay, --record or --screenshot";
        return std::nullopt;
    }
    // The top is the level data's, checked once it is read.
    if (o.autoplay && o.level && *o.level < 1) {
        error = "--level for --autoplay is a level from 1";
        return std::nullopt;
    }
    return o;
}

} // namespace app
