// The window front end: an SDL2 window with a GL 3.3 context driving the runtime by real time, and
// displayless screenshots of the current frame.
#pragma once

#include <functional>
#include <string>

#include "engine/render/Texture.h"

namespace engine {
class Runtime;
class UiRect;
} // namespace engine

namespace app {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Colossus";
    // One frame never advances the game by more than this (a stall must not make the hero jump).
    float maxFrameTime = 0.1f;
    // Stop after this many frames; 0 runs until the window closes or the game quits.
    int maxFrames = 0;
    // Written just before the window closes, when set.
    std::string screenshotOnExit;
    // Called before each frame, after the window's own events (a bot at the controls); false closes the window.
    std::function<bool()> beforeFrame;
    // A replay sets each frame's time itself; false ends the run before that frame.
    std::function<bool(float& dt)> frameSource;
};

// Returns 0 after a normal exit; 2 (after one line on stderr) when no window can be opened.
int runWindow(engine::Runtime& runtime, const WindowOptions& options);

// Draws the current state of the runtime (no frame is run) at width x height into a PNG. Works without a
// display: EGL surfaceless, else SDL's offscreen driver; in window mode it reads the window instead.
// With `crop`, only the part of the picture where that interface element is drawn. False when nothing
// could render or any write failed, with the reason in `error`.
bool renderScreenshot(engine::Runtime& runtime, const std::string& file, int width, int height,
                      const engine::UiRect* crop = nullptr, std::string* error = nullptr,
                      engine::Texture::Replace replace = engine::Texture::Replace::Allowed);

} // namespace app
