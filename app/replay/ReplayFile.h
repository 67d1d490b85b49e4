// A replay file: one JSON object a line. First how the run began (seed, scene, level, host, stored
// settings), then every input and host callback with the frame it came before, frame-time and screen
// changes, and last
// the frame count and state hash at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputEvent.h"
#include "engine/platform/HostBridge.h"

namespace app::replay {

struct Start {
    uint64_t seed = 1;
    std::string scene;
    std::optional<int> level;
    std::string host = "none";
    bool autoplay = false;
    std::vector<std::pair<std::string, int32_t>> settings;
};

// Bounds on what a recording may claim, checked before any of it plays.
inline constexpr size_t kMaxRecordingBytes = size_t{256} << 20;
inline constexpr uint64_t kMaxRecordingFrames = 60ull * 60 * 60 * 24; // a day of play at 60 frames a second
inline constexpr size_t kMaxRecordingSettings = 1024;

// One line after the start: an input, a new frame time, a new screen size, a driver's request, a host callback, or the end.
struct Entry {
    enum class Kind { Input, FrameTime, Screen, Request, Callback, End };
    Kind kind = Kind::Input;
    uint64_t frame = 0; // frames run before it (for End: frames run in all)
    engine::InputEvent input;
    float dt = 0.0f;
    glm::ivec2 screen{0};
    std::string hash;    // End
    std::string request; // Request: the driver's request as JSON
    engine::HostCallback callback;
    bool posted = false; // Callback: delivered at the next frame's start, as the host posted it; else at once
};

std::string startLine(const Start& start);
std::string entryLine(const Entry& entry);
// False with a reason for a line that is not one of ours.
bool parseStart(const std::string& line, Start& start, std::string& error);
bool parseEntry(const std::string& line, Entry& entry, std::string& error);

} // namespace app::replay
