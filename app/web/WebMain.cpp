// The browser build's entry: the stored progress is read back from the browser first, then the game
// runs one frame per animation frame, on one thread, drawing with WebGL 2.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/host/DesktopHost.h"
#include "app/Game.h"
#include "app/automation/AutomationDriver.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/web/Browser.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace {

constexpr const char* kDataDir = "/data";
// Packaged beside it, not under it: the lasting folder mounted at /data would hide them.
constexpr const char* kLevelsDir = "/levels";
constexpr float kMaxFrameTime = 0.1f; // a stall (a tab brought back) must not make the hero jump

struct WebGame {
    std::unique_ptr<app::Game> game;
    std::unique_ptr<app::AutomationDriver> driver; // the page's tests ask it where the game stands
    std::unique_ptr<engine::SdlInput> input;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool focused = true, hidden = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::string reply;
};

WebGame* web = nullptr;

void frame(void*)
{
    WebGame& w = *web;
    engine::Runtime& rt = w.game->runtime();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    glm::vec2 windowSize(std::max(ww, 1), std::max(wh, 1));
    glm::vec2 toPixels = glm::vec2(std::max(dw, 1), std::max(dh, 1)) / windowSize;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                w.focused = false;
                w.input->setFocused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                w.focused = true;
                w.input->setFocused(true);
            }
        } else {
            w.input->handle(&e, windowSize, toPixels);
        }
    }
    const bool hidden = engine::web::pageHidden();
    if (hidden && !w.hidden)
        w.input->releaseAll();
    w.hidden = hidden;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - w.last).count();
    w.last = now;
    // A tab in the background or out of focus holds still, as the desktop window does.
    dt = (w.focused && !w.hidden) ? std::clamp(dt, 0.0f, kMaxFrameTime) : 0.0f;
    auto& rs = rt.service<engine::RenderService>();
    rs.setScreenSize({std::max(dw, 1), std::max(dh, 1)});
    rt.service<engine::UiSystem>().setScreenSize({std::max(dw, 1), std::max(dh, 1)});
    rt.frame(dt);
    rs.present();
}

bool openWindow(WebGame& w, std::string& why)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const app::Options& o = w.game->options();
    // The page sizes the canvas to the whole window; resizable lets SDL follow it (a phone turned round).
    // One pixel per CSS pixel: a phone's 3x screen would triple the fill for little gain.
    w.window = SDL_CreateWindow("Colossus", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, o.width, o.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    w.context = w.window ? SDL_GL_CreateContext(w.window) : nullptr;
    if (!w.context) {
        why = SDL_GetError();
        return false;
    }
    auto backend = engine::GlBackend::create(false, &why);
    if (!backend)
        return false;
    // WebGL's page framebuffer has no alpha, so a multisampled scene (RGBA) cannot be resolved into it;
    // the scene is drawn there directly.
    backend->setSamples(1);
    auto& rs = w.game->runtime().service<engine::RenderService>();
    rs.detachBackend();
    rs.attachBackend(std::move(backend));
    return true;
}

} // namespace

// Called by the page once the lasting folder holds what an earlier visit stored.
extern "C" void colossus_web_started(int failed)
{
    if (failed)
        std::fprintf(stderr, "colossus: the browser's stored files could not be read; progress starts afresh\n");
    app::Options o;
    o.dataDir = kDataDir;
    o.levelsDir = kLevelsDir;
    o.host = "web";
    web = new WebGame();
    web->game = std::make_unique<app::Game>(o);
    engine::Runtime& rt = web->game->runtime();
    auto& pages = rt.service<engine::UrlOpener>();
    pages.setLauncher([](const std::string& url) { return engine::web::openTab(url); });
    // Each stored value reaches IndexedDB right after it is written: a tab can be closed at any moment.
    rt.settings().onWritten([] { engine::web::persist(); });
    std::string error;
    if (!web->game->start(error) || !openWindow(*web, error)) {
        std::fprintf(stderr, "colossus: cannot start in this browser: %s\n", error.c_str());
        return;
    }
    web->input = std::make_unique<engine::SdlInput>(rt);
    if (engine::web::hasTouchScreen())
        rt.input().noteDevice(engine::InputDevice::Touch);
    web->driver = std::make_unique<app::AutomationDriver>(rt);
    engine::web::runFrames(frame, nullptr);
}

// One automation request (docs/automation.md) from the page; the reply lives until the next request.
extern "C" const char* colossus_web_command(const char* line)
{
    if (!web || !web->driver)
        return "{\"ok\":false,\"error\":\"the game has not started\"}";
    web->reply = web->driver->handle(line);
    return web->reply.c_str();
}

int main()
{
    engine::web::mountLastingFolder(kDataDir);
    return 0;
}
