// Window mode: events to input, real-time frames, fullscreen toggling, pausing on focus loss, and screenshots.
#include "app/window/WindowMode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Settings.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/core/StoredKeys.h"

namespace app {

namespace {
// Runs the game in a desktop window and turns drawn frames into PNG files. runWindow puts an
// OpenGL backend into the runtime's render service, loops over events, settings, one game frame
// and the swap, then puts back the backend it found. Pictures go through readFrame and
// writePicture; renderScreenshot uses the attached backend, or builds a temporary one off screen.
// In both cases a backend must be detached while its context is still current.
int noWindow(const std::string& why)
{
    std::fprintf(stderr, "colossus: cannot open a window (%s); run `colossus --headless` instead\n", why.c_str());
    return 2;
}

// The frame drawn now, read back top row first.
bool readFrame(engine::RenderService& rs, std::vector<uint8_t>& px, int& w, int& h, std::string* error)
{
    // The order matters: redraw needs a backend, and readPixels reads what redraw drew. It also
    // sets the width and height that writePicture relies on.
    if (!rs.backend() || !rs.redraw() || !rs.backend()->readPixels(px, w, h)) {
        if (error)
            *error = "the frame could not be drawn or read back";
        return false;
    }
    return true;
}

// Expects rows from the top down with 4 bytes a pixel. Without a crop the buffer is written as it
// is.
bool writePicture(const std::vector<uint8_t>& px, int w, int h, const std::string& file, const engine::ScreenRect* crop,
                  std::string* error, engine::Texture::Replace replace)
{
    if (!crop)
        return engine::Texture::writePng(file, w, h, px.data(), error, replace);
    // Rounds outwards so that partly covered pixels are kept, then clamps to the picture. A crop
    // at x 10.4 that is 5.2 wide runs from 10 to 16. One at x 120 on a picture 100 wide clamps to
    // 100 on both sides and is refused below as empty.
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
        // With a picture 100 wide, y 2 and x0 10, the row starts at byte (200 + 10) * 4 = 840. The
        // cast makes the product wide enough for large pictures.
        auto row = px.begin() + (static_cast<ptrdiff_t>(y) * w + x0) * 4;
        cut.insert(cut.end(), row, row + (x1 - x0) * 4);
    }
    return engine::Texture::writePng(file, x1 - x0, y1 - y0, cut.data(), error, replace);
}

bool writeFrame(engine::RenderService& rs, const std::string& file, const engine::ScreenRect* crop = nullptr,
                std::string* error = nullptr, engine::Texture::Replace replace = engine::Texture::Replace::Allowed)
{
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    return readFrame(rs, px, w, h, error) && writePicture(px, w, h, file, crop, error, replace);
}
} // namespace

int runWindow(engine::Runtime& runtime, const WindowOptions& options)
{
    // The settings panel's full screen and vsync, applied as the player changes them.
    engine::Settings& store = runtime.settings();
    // These hold the values last acted on; the loop compares the store with them to notice a
    // change. VSync is stored inverted, as "off".
    int fullStored = store.getInt(game::keys::FullScreen), vsyncOffStored = store.getInt(game::keys::VSyncOff);
    std::string error;
    auto window = engine::DesktopWindow::open(
        {options.title, options.width, options.height, options.fullscreen || fullStored != 0,
         options.vsync && !vsyncOffStored},
        &error);
    if (!window)
        return noWindow(error);

    engine::RenderService& rs = runtime.service<engine::RenderService>();
    auto backend = engine::GlBackend::create(false, &error);
    if (!backend)
        return noWindow(error);
    // Kept aside so that the runtime gets it back once the window is done.
    auto previous = rs.detachBackend();
    rs.attachBackend(std::move(backend));
    {
        // The enclosing block destroys the input before the backend is detached and the window
        // goes.
        engine::SdlInput input(runtime);
        bool focused = true, running = true, held = false;
        int frames = 0;
        auto last = std::chrono::steady_clock::now();
        while (running && !runtime.quitRequested()) {
            const engine::DesktopWindow::Events events = window->poll(input);
            if (events.closed)
                running = false;
            if (events.focusLost)
                focused = false;
            if (events.focusGained)
                focused = true;
            if (events.fullscreenToggled) {
                // Updated together with the store, so the comparison just below sees no change and
                // does not set the mode a second time.
                fullStored = window->fullscreen() ? 1 : 0;
                store.setInt(game::keys::FullScreen, fullStored); // the panel shows what F11 did
            }
            if (int f = store.getInt(game::keys::FullScreen); f != fullStored) {
                fullStored = f;
                window->setFullscreen(f != 0);
            }
            if (int v = store.getInt(game::keys::VSyncOff); v != vsyncOffStored) {
                vsyncOffStored = v;
                window->setVsync(v == 0);
            }
            auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            // Moves on even without focus, so the time spent away is not charged to the first
            // frame after focus returns.
            last = now;
            // Without focus the game holds still: frames keep drawing but no game time passes.
            dt = focused ? std::clamp(dt, 0.0f, options.maxFrameTime) : 0.0f;
            // At least 1 by 1, so a drawable of size zero never reaches the renderer.
            rs.setScreenSize(glm::max(window->drawableSize(), glm::ivec2(1)));
            // A false here still lets this frame run and be shown, whereas a false from
            // frameSource leaves before it.
            if (options.beforeFrame && !options.beforeFrame())
                running = false;
            if (options.frameSource && !options.frameSource(dt))
                break;
            runtime.frame(dt);
            // Decided after the frame, which may have changed the lock, and passed on only when
            // the answer changes. Losing focus releases the mouse.
            if (const bool hold = focused && runtime.input().pointerLock(); hold != held) {
                window->setMouseHeld(hold);
                held = hold;
            }
            rs.present();
            // `frames` is raised only further down, hence the + 1: with maxFrames 3 the picture is
            // taken when it is 2. A window closed earlier leaves no picture.
            if (!options.screenshotOnExit.empty() && options.maxFrames > 0 && frames + 1 >= options.maxFrames)
                writeFrame(rs, options.screenshotOnExit);
            window->swap();
            // 50 ms a turn keeps an unfocused window below 20 frames a second.
            if (!focused)
                engine::DesktopWindow::sleep(50);
            if (options.maxFrames > 0 && ++frames >= options.maxFrames)
                running = false;
        }
    }
    rs.detachBackend(); // its GL objects go while the context is still current
    if (previous)
        rs.attachBackend(std::move(previous));
    return 0;
}

// `width` and `height` count only when no backend is attached; otherwise the picture has the size
// of the current one.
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
    // What loading the level let go of (the navigation mesh's build threads' memory, say) goes back first: the
    // driver's own megabytes come on top of whatever is still held.
    engine::returnFreedMemory();
    // Comes before the backend, which needs a current context to be created in. Both early returns
    // happen before the screen size is touched.
    auto gl = engine::OffscreenGl::create(&error);
    if (!gl) {
        std::fprintf(stderr, "colossus: no OpenGL context for a screenshot (%s)\n", error.c_str());
        if (why)
            *why = "no OpenGL context (" + error + ")";
        return false;
    }
    // One picture: how it looks counts, not how long it takes.
    auto backend = engine::GlBackend::create(true, &error, engine::GlBackend::Tier::High);
    if (!backend) {
        std::fprintf(stderr, "colossus: no renderer for a screenshot (%s)\n", error.c_str());
        if (why)
            *why = "no renderer (" + error + ")";
        return false;
    }
    backend->setSinglePicture(true);
    glm::ivec2 before = rs.screenSize();
    rs.setScreenSize({width, height});
    rs.attachBackend(std::move(backend));
    engine::ScreenRect r = crop ? ui.rectOf(*crop) : engine::ScreenRect{};
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // The result is held, not returned at once, so that the backend, context and screen size are
    // put back after a failure too.
    bool ok = readFrame(rs, px, w, h, why);
    rs.detachBackend(); // destroyed while its context is current
    gl.reset();
    rs.setScreenSize(before);
    // The driver's buffers go back before the picture is compressed, which needs megabytes of its own.
    engine::returnFreedMemory();
    return ok && writePicture(px, w, h, file, crop ? &r : nullptr, why, replace);
}

} // namespace app
