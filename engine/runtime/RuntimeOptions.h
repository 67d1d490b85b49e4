// How a runtime is made: its seed, where it keeps its files, its host and its limits. Apart from Runtime.h so
// that what only fills these in (the launcher, its command line) need not read the runtime.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

struct RuntimeOptions {
    uint64_t seed = 1;
    // Where settings and the log file live; empty keeps settings in memory and writes no log file.
    std::filesystem::path dataDir;
    // The engine's own hosts, "none" or "record"; a game sets any other with setHost.
    std::string host = "none";
    bool echoLog = true;
    // Whether sound may open a device; off, as headless runs and tests want, it keeps to the silent backend.
    bool audioDevice = false;
    // One slow frame runs at most this many physics steps; the rest of its time is dropped.
    int maxPhysicsStepsPerFrame = 8;
};

} // namespace engine
