// The desktop window on SDL.
#include "engine/platform/DesktopWindow.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <glm/common.hpp>

#include "engine/input/SdlInput.h"

namespace engine {

namespace {
// Opens a window with an OpenGL 3.3 core context and hands its events on to the game's input. open
// brings up SDL's video subsystem, the window and the context in that order, and the destructor
// takes them down in reverse. In between, poll drains the event queue, keeps window matters to
// itself and passes the rest to SdlInput.
SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }
} // namespace

// Looks only at the environment and connects to nothing; a variable set to an empty string counts
// as unset.
bool DesktopWindow::displayAvailable()
{
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        return s && *s;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const DesktopWindowOptions& options, std::string* why)
{
    auto fail = [why](std::string text) {
        if (why)
            *why = std::move(text);
        return nullptr;
    };
    if (!displayAvailable())
        return fail("no display");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(SDL_GetError());
    // These attributes shape the window's pixel format as well as the context, so they have to be
    // set before the window is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    // Without a window the context is null too, so the one check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // Copied before the cleanup, whose own SDL calls may replace the error text.
        std::string text = SDL_GetError();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(text);
    }
    std::unique_ptr<DesktopWindow> made(new DesktopWindow());
    made->window_ = window;
    made->context_ = context;
    made->setVsync(options.vsync);
    return made;
}

DesktopWindow::~DesktopWindow()
{
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

DesktopWindow::Events DesktopWindow::poll(SdlInput& input)
{
    Events out;
    // Clamped to 1 so that a window of zero size cannot cause a division by zero. An 800x600
    // window drawn at 1600x1200 pixels gives a factor of 2 on each axis.
    const glm::ivec2 units = glm::max(size(), glm::ivec2(1));
    const glm::vec2 toPixels = glm::vec2(glm::max(drawableSize(), glm::ivec2(1))) / glm::vec2(units);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            out.closed = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.focusLost = true;
                input.setFocused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.focusGained = true;
                input.setFocused(true);
            }
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                   (e.key.keysym.sym == SDLK_F11 ||
                    (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            // Key repeats are excluded above, so holding F11 or Alt+Enter toggles once; those
            // repeats and the key's release still go to input.
            setFullscreen(!fullscreen());
            out.fullscreenToggled = true;
        } else {
            input.handle(&e, glm::vec2(units), toPixels);
        }
    }
    return out;
}

glm::ivec2 DesktopWindow::size() const
{
    glm::ivec2 s(0);
    SDL_GetWindowSize(sdl(window_), &s.x, &s.y);
    return s;
}

glm::ivec2 DesktopWindow::drawableSize() const
{
    glm::ivec2 s(0);
    SDL_GL_GetDrawableSize(sdl(window_), &s.x, &s.y);
    return s;
}

bool DesktopWindow::fullscreen() const { return SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

void DesktopWindow::setFullscreen(bool on) { SDL_SetWindowFullscreen(sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

// Acts on the context current on the calling thread, which is why open calls it only after
// creating one.
void DesktopWindow::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void DesktopWindow::setMouseHeld(bool held) { SDL_SetRelativeMouseMode(held ? SDL_TRUE : SDL_FALSE); }

void DesktopWindow::swap() { SDL_GL_SwapWindow(sdl(window_)); }

// A negative wait would wrap when made unsigned: -1 would become 4294967295 ms, about 49 days.
void DesktopWindow::sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(std::max(milliseconds, 0))); }

} // namespace engine
