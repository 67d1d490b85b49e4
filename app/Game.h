// One running game: the runtime with the game's scenes, started the way the options say.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "app/replay/Playback.h"
#include "app/replay/Recorder.h"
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
    // Plays a recording (headless, or in the window) and prints the state hash at its end.
    int runReplay(const replay::Recording& recording);
    // With --record: ends the replay file with the frame count and state hash; empty when not recording.
    std::string finishRecording();

private:
    Options options_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<replay::Recorder> recorder_;
};

} // namespace app
