// Window mode: events to input, real-time frames, fullscreen toggling, pausing on focus loss, and screenshots.
#include "app/window/WindowMode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Settings.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/core/StoredKeys.h"

namespace app {

namespace {
bool haveDisplay()
{
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        return s && *s;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

int noWindow(const std::string& why)
{
    std::fprintf(stderr, "colossus: cannot open a window (%s); run `colossus --headless` instead\n", why.c_str());
    return 2;
}

bool writeFrame(engine::RenderService& rs, const std::string& file, const engine::ScreenRect* crop = nullptr,
                std::string* error = nullptr, engine::Texture::Replace replace = engine::Texture::Replace::Allowed)
{
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!rs.backend() || !rs.redraw() || !rs.backend()->readPixels(px, w, h)) {
        if (error)
            *error = "the frame could not be drawn or read back";
        return false;
    }
    if (!crop)
        return engine::Texture::writePng(file, w, h, px.data(), error, replace);
    int x0 = std::clamp(static_cast<int>(std::floor(crop->x)), 0, w), y0 = std::clamp(static_cast<int>(std::floor(crop->y)), 0, h);
    int x1 = std::clamp(static_cast<int>(std::ceil(crop->x + crop->w)), 0, w);
    int y1 = std::clamp(static_cast<int>(std::ceil(crop->y + crop->h)), 0, h);
    if (x1 <= x0 || y1 <= y0) {
        if (error)
            *error = "the element to crop to is not on the picture";
        return false;
    }
    std::vector<uint8_t> cut;
    cut.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    for (int y = y0; y < y1; ++y) {
        auto row = px.begin() + (static_cast<ptrdiff_t>(y) * w + x0) * 4;
        cut.insert(cut.end(), row, row + (x1 - x0) * 4);
    }
    return engine::Texture::writePng(file, x1 - x0, y1 - y0, cut.data(), error, replace);
}
} // namespace

int runWindow(engine::Runtime& runtime, const WindowOptions& options)
{
    if (!haveDisplay())
        return noWindow("no display");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return noWindow(SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // The settings panel's full screen and vsync, applied as the player changes them.
    engine::Settings& store = runtime.settings();
    int fullStored = store.getInt(game::keys::FullScreen), vsyncOffStored = store.getInt(game::keys::VSyncOff);
    if (options.fullscreen || fullStored)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::string why = SDL_GetError();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return noWindow(why);
    }
    SDL_GL_SetSwapInterval(options.vsync && !vsyncOffStored ? 1 : 0);

    engine::RenderService& rs = runtime.service<engine::RenderService>();
    std::string error;
    auto backend = engine::GlBackend::create(false, &error);
    if (!backend) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return noWindow(error);
    }
    auto previous = rs.detachBackend();
    rs.attachBackend(std::move(backend));
    {
        engine::SdlInput input(runtime);
        bool focused = true, running = true, locked = false;
        int frames = 0;
        auto last = std::chrono::steady_clock::now();
        while (running && !runtime.quitRequested()) {
            int ww = 0, wh = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            SDL_GL_GetDrawableSize(window, &dw, &dh);
            glm::vec2 windowSize(std::max(ww, 1), std::max(wh, 1));
            glm::vec2 toPixels = glm::vec2(std::max(dw, 1), std::max(dh, 1)) / windowSize;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) {
                    running = false;
                } else if (e.type == SDL_WINDOWEVENT) {
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focused = false;
                        input.releaseAll();
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        focused = true;
                    }
                } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                           (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    fullStored = full ? 0 : 1;
                    store.setInt(game::keys::FullScreen, fullStored); // the panel shows what F11 did
                } else {
                    input.handle(&e, windowSize, toPixels);
                }
            }
            if (int f = store.getInt(game::keys::FullScreen); f != fullStored) {
                fullStored = f;
                SDL_SetWindowFullscreen(window, f ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            if (int v = store.getInt(game::keys::VSyncOff); v != vsyncOffStored) {
                vsyncOffStored = v;
                SDL_GL_SetSwapInterval(v ? 0 : 1);
            }
            auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // Without focus the game holds still: frames keep drawing but no game time passes.
            dt = focused ? std::clamp(dt, 0.0f, options.maxFrameTime) : 0.0f;
            rs.setScreenSize({std::max(dw, 1), std::max(dh, 1)});
            if (options.beforeFrame && !options.beforeFrame())
                running = false;
            if (options.frameSource && !options.frameSource(dt))
                break;
            runtime.frame(dt);
            if (const bool lock = focused && runtime.input().pointerLock(); lock != locked) {
                SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
                locked = lock;
            }
            rs.present();
            if (!options.screenshotOnExit.empty() && options.maxFrames > 0 && frames + 1 >= options.maxFrames)
                writeFrame(rs, options.screenshotOnExit);
            SDL_GL_SwapWindow(window);
            if (!focused)
                SDL_Delay(50);
            if (options.maxFrames > 0 && ++frames >= options.maxFrames)
                running = false;
        }
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    rs.detachBackend(); // its GL objects go while the context is still current
    if (previous)
        rs.attachBackend(std::move(previous));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

bool renderScreenshot(engine::Runtime& runtime, const std::string& file, int width, int height, const engine::UiRect* crop,
                      std::string* why, engine::Texture::Replace replace)
{
    engine::RenderService& rs = runtime.service<engine::RenderService>();
    engine::UiSystem& ui = runtime.service<engine::UiSystem>();
    if (rs.backend()) { // in window mode the window's own picture is read
        engine::ScreenRect r = crop ? ui.rectOf(*crop) : engine::ScreenRect{};
        return writeFrame(rs, file, crop ? &r : nullptr, why, replace);
    }
    std::string error;
    auto gl = engine::OffscreenGl::create(&error);
    if (!gl) {
        std::fprintf(stderr, "colossus: no OpenGL context for a screenshot (%s)\n", error.c_str());
        if (why)
            *why = "no OpenGL context (" + error + ")";
        return false;
    }
    auto backend = engine::GlBackend::create(true, &error);
    if (!backend) {
        std::fprintf(stderr, "colossus: no renderer for a screenshot (%s)\n", error.c_str());
        if (why)
            *why = "no renderer (" + error + ")";
        return false;
    }
    backend->setSinglePicture(true);
    backend->setTier(engine::GlBackend::Tier::High); // one picture: how it looks counts, not how long it takes
    glm::ivec2 before = rs.screenSize();
    rs.setScreenSize({width, height});
    rs.attachBackend(std::move(backend));
    engine::ScreenRect r = crop ? ui.rectOf(*crop) : engine::ScreenRect{};
    bool ok = writeFrame(rs, file, crop ? &r : nullptr, why, replace);
    rs.detachBackend(); // destroyed while its context is current
    rs.setScreenSize(before);
    return ok;
}

} // namespace app
