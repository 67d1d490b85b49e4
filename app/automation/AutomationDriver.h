// The automation protocol: one JSON request in, one JSON reply out, against a running game.
// It finds objects, presses, steps and reads; what any of that means is up to the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/automation/ScreenshotHook.h"

namespace engine {
class Runtime;
}

namespace app {

namespace automation {
class HeldInputs;
}

class AutomationDriver {
public:
    // Limits on one request, so that no line can stall or exhaust the game.
    static constexpr int64_t kMaxFrames = 1'000'000;
    static constexpr double kDefaultDt = 1.0 / 60.0;

    explicit AutomationDriver(engine::Runtime& runtime);
    ~AutomationDriver();

    // Handles one request line (without its newline) and returns the reply line (without one).
    // Never throws; every line gets exactly one reply.
    std::string handle(std::string_view line) noexcept;
    // The reply to a line that was too long to read (the session skips to the next newline).
    static std::string overlongReply(size_t limit);

    // Told each request that changes the game other than through its inputs (a scene load, a button pressed
    // by name, a static set...), before it runs: a recording of the run keeps them.
    void setRecorder(std::function<void(const std::string& request)> record) { record_ = std::move(record); }
    // Runs a request kept by a recorder at the frame it came before. A load runs no frame of its own here:
    // the recording has that frame. False with the error when the request is refused.
    bool replay(std::string_view request, std::string& error) noexcept;

    // After "quit", or when the game itself asked to end (a host "Quit").
    bool finished() const noexcept;

    // The one folder "screenshot" writes into; by default "screenshots" in the runtime's data folder.
    void setScreenshotFolder(std::filesystem::path folder) { screenshotFolder_ = std::move(folder); }
    std::filesystem::path screenshotFolder() const;
    // What draws the picture; a driver without one has no renderer.
    void setScreenshot(ScreenshotFunction take) { screenshot_ = std::move(take); }

private:
    engine::Runtime& rt_;
    std::filesystem::path screenshotFolder_;
    ScreenshotFunction screenshot_;
    bool quit_ = false;
    bool replaying_ = false;
    std::function<void(const std::string&)> record_;
    std::unique_ptr<automation::HeldInputs> held_; // controls and axes held between requests
};

} // namespace app
