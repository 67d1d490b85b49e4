// Plays a replay file back into a runtime: the same inputs before the same frames, with the same frame times.
#pragma once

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
    std::vector<Entry> entries;
    // Of a run that ended normally; a killed run's file has none.
    std::optional<std::string> hash;
    std::optional<uint64_t> frames;
};

// False with a reason (naming the line) for a file that cannot be read as a replay.
bool readRecording(const std::string& file, Recording& out, std::string& error);

// Feeds one input to the runtime as the backend that made it did.
void apply(engine::Runtime& runtime, const engine::InputEvent& event);

class Playback {
public:
    Playback(engine::Runtime& runtime, const Recording& recording) : rt_(runtime), rec_(recording) {}
    // Feeds what came before the next frame and gives its frame time; false when the recording ends here.
    bool next(float& dt);
    uint64_t frames() const noexcept { return frame_; }

private:
    engine::Runtime& rt_;
    const Recording& rec_;
    size_t pos_ = 0;
    uint64_t frame_ = 0;
    float dt_ = 1.0f / 60.0f;
    std::optional<glm::ivec2> screen_;
};

} // namespace app::replay
