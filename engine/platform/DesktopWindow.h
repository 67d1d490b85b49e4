// A desktop window with an OpenGL 3.3 context: opening it, its events, its size, full screen, vsync, the held
// mouse and the swap. The game's window loop drives it; the windowing library stays behind this class.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class SdlInput;

struct DesktopWindowOptions {
    std::string title = "Colossus";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class DesktopWindow {
public:
    // Whether there is a display to open a window on at all.
    static bool displayAvailable();
    // Null, with why in `why`, when no window or context could be made.
    static std::unique_ptr<DesktopWindow> open(const DesktopWindowOptions& options, std::string* why);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // What happened to the window itself since the last poll; everything else went to the input.
    struct Events {
        bool closed = false;
        bool focusLost = false;
        bool focusGained = false;
        bool fullscreenToggled = false; // F11 or Alt+Enter, already applied
    };
    Events poll(SdlInput& input);

    glm::ivec2 size() const;         // in window units
    glm::ivec2 drawableSize() const; // in pixels (larger on high-DPI screens)
    bool fullscreen() const;
    void setFullscreen(bool on);
    void setVsync(bool on);
    // Holds the mouse in the window and reports only its movement.
    void setMouseHeld(bool held);
    void swap();
    static void sleep(int milliseconds);

private:
    DesktopWindow() = default;
    void* window_ = nullptr;  // SDL_Window*
    void* context_ = nullptr; // SDL_GLContext
};

} // namespace engine
