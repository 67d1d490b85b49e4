// The hosts a desktop or browser build runs in: the game's own calls that mean something there.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/platform/HostBridge.h"

namespace engine {
class Runtime;
}

namespace app {

// "Quit" ends the game, "YinSi" opens the privacy page in the browser; the rest are only recorded.
class DesktopHost : public engine::RecordingHost {
public:
    explicit DesktopHost(std::function<void()> quit, std::function<void(std::string_view)> openUrl = {})
        : quit_(std::move(quit)), openUrl_(std::move(openUrl))
    {
    }
    std::string_view backendName() const override { return "desktop"; }
    bool showsRewardedVideo() const override { return false; } // no ads on a desk
    void callMethod(engine::HostHandle activity, std::string_view method) override;

private:
    std::function<void()> quit_;
    std::function<void(std::string_view)> openUrl_;
};

// A browser: "YinSi" opens the privacy page in a new tab; every call that only a phone's host can answer
// (ads, logins, customer service, quitting: a page cannot close its tab) fails as it does with no host.
class WebHost : public engine::RecordingHost {
public:
    explicit WebHost(std::function<void(std::string_view)> openUrl = {}) : openUrl_(std::move(openUrl)) {}
    std::string_view backendName() const override { return "web"; }
    bool showsRewardedVideo() const override { return false; }
    void callMethod(engine::HostHandle activity, std::string_view method) override;

private:
    std::function<void(std::string_view)> openUrl_;
};

// "desktop" or "web" wired to the runtime (quitting it, pages through its opener), else the engine's "none" or
// "record"; null for any other name.
std::unique_ptr<engine::HostBridge> makeHost(std::string_view name, engine::Runtime& runtime);

} // namespace app
