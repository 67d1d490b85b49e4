// One running game: the runtime with the game's scenes, started the way the options say.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/runtime/Runtime.h"

namespace app {

class Game {
public:
    explicit Game(const Options& options);
    // Registers the scenes and requests the first one; false with a reason for a bad scene name.
    bool start(std::string& error);
    engine::Runtime& runtime() noexcept { return *runtime_; }
    const Options& options() const noexcept { return options_; }

    int runAutomation();
    int runWindow();
    // The game plays itself (headless, or in the window for people to watch).
    int runAutoplay();
    // Runs --frames headless frames, then renders offscreen into --screenshot.
    int runScreenshot();

private:
    Options options_;
    std::unique_ptr<engine::Runtime> runtime_;
};

} // namespace app
