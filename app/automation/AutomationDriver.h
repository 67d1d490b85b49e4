// The automation protocol: one JSON request in, one JSON reply out, against a running game.
// It finds objects, presses, steps and reads; what any of that means is up to the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <filesystem>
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
    std::unique_ptr<automation::HeldInputs> held_; // controls and axes held between requests
};

} // namespace app
