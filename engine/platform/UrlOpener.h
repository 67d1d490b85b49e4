// Opens web pages in the player's browser: a per-runtime hook that records every address it accepts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/RuntimeService.h"

namespace engine {

// Reached as runtime.service<UrlOpener>(). Headless runs and tests only record the addresses; a
// desktop build gives it a launcher that hands them to the system's browser.
class UrlOpener : public RuntimeService {
public:
    // Starts the browser on an accepted address; false when it could not be started.
    using Launcher = std::function<bool(const std::string& url)>;

    explicit UrlOpener(Runtime& runtime) : runtime_(&runtime) {}
    ~UrlOpener() override;

    // Only http and https addresses without spaces or control characters are accepted; anything
    // else is logged and refused. Returns whether the address was accepted (and launched, if a
    // launcher is set and it succeeded).
    bool open(std::string_view url);
    static bool acceptable(std::string_view url) noexcept;

    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Every accepted address, oldest first.
    const std::vector<std::string>& opened() const noexcept { return opened_; }

    // The desktop launcher: xdg-open started directly with an argument vector, never a shell.
    // Its process is collected at the end of a later frame, so the game never waits on it.
    Launcher systemBrowser();

    void frameEnd() override { reapChildren(); }

private:
    void reapChildren() noexcept;

    Runtime* runtime_;
    Launcher launcher_;
    std::vector<std::string> opened_;
    std::vector<int> children_;
};

} // namespace engine
