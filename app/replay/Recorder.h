// Writes a replay of this run: --record FILE.
#pragma once

#include <cstdio>
#include <string>

#include <glm/vec2.hpp>

#include "app/replay/ReplayFile.h"
#include "engine/input/InputEvent.h"

namespace engine {
class Runtime;
}

namespace app::replay {

class Recorder : public engine::InputRecorder {
public:
    // Opens `file` and writes the start (the settings as stored now); false with a reason when it cannot.
    bool begin(engine::Runtime& runtime, const std::string& file, Start start, std::string& error);
    // Writes the frame count and state hash, and closes; the hash text, empty when the file could not be written.
    std::string finish();
    ~Recorder() override;

    void input(const engine::InputEvent& event) override;
    // A driver's request that changes the game other than through its inputs, before the next frame.
    void request(const std::string& line);
    void frameStarted(float dt) override;
    void hostCallback(const engine::HostCallback& callback, bool posted) override;

private:
    void write(const std::string& line);
    engine::Runtime* rt_ = nullptr;
    std::FILE* out_ = nullptr;
    bool failed_ = false;
    uint64_t frames_ = 0;
    float dt_ = -1.0f;
    glm::ivec2 screen_{0};
};

} // namespace app::replay
