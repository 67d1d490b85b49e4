// Plays a replay file back into a runtime: the same inputs before the same frames, with the same frame times.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/ReplayFile.h"

namespace engine {
class Runtime;
}

namespace app::replay {

struct Recording {
    Start start;
    std::vector<Entry> entries; // the last is the end
    std::string hash;           // at the end
    uint64_t frames = 0;        // in all
};

// False with a reason (naming the line) for a file that cannot be read as a replay: not a regular file of at
// most kMaxRecordingBytes, a line that is not one of ours, a frame past the end or the cap, or no end line
// (a run that was killed, or a file cut short: it would check nothing).
bool readRecording(const std::string& file, Recording& out, std::string& error);

// Feeds one input to the runtime as the backend that made it did.
void apply(engine::Runtime& runtime, const engine::InputEvent& event);

class Playback {
public:
    // `request` runs a driver's request kept in the recording.
    Playback(engine::Runtime& runtime, const Recording& recording,
             std::function<void(const std::string&)> request = nullptr)
        : rt_(runtime), rec_(recording), request_(std::move(request))
    {
    }
    // Feeds what came before the next frame and gives its frame time; false when the recording ends here.
    bool next(float& dt);
    uint64_t frames() const noexcept { return frame_; }

private:
    engine::Runtime& rt_;
    const Recording& rec_;
    std::function<void(const std::string&)> request_;
    size_t pos_ = 0;
    uint64_t frame_ = 0;
    float dt_ = 1.0f / 60.0f;
    std::optional<glm::ivec2> screen_;
};

} // namespace app::replay
