// Prints the CPU cost of preparing and submitting one frame of a 2,000-object city with walkers,
// headless (visibility and culling only) and with the OpenGL backend offscreen. `--screenshot file.png`
// also writes a picture of the demo city.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/window/WindowMode.h"
#include "bench/demo_city.h"
#include "engine/render/gl/GlBackend.h"

namespace {

engine::RuntimeOptions quiet()
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    return o;
}

// Average milliseconds per frame for three spans that follow each other: the runtime's frame, the
// present, and the wait for the picture.
struct Timing {
    double frameMs, presentMs, finishMs;
};

// Mean over `frames` frames after a warm-up; `finish` waits for the GPU to complete, which is not CPU cost.
Timing measure(engine::Runtime& rt, int frames, bool gl)
{
    auto& rs = rt.service<engine::RenderService>();
    std::vector<uint8_t> px;
    // Ten unmeasured rounds, presents included, so that first-use costs stay out of the averages.
    for (int i = 0; i < 10; ++i) {
        rt.frame(1.0f / 60.0f);
        rs.present();
    }
    double frame = 0, present = 0, finish = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        rt.frame(1.0f / 60.0f);
        auto t1 = std::chrono::steady_clock::now();
        rs.present();
        auto t2 = std::chrono::steady_clock::now();
        // Without a GL backend there are no pixels to read, so the headless run skips this and its
        // finish time is close to zero.
        if (gl) {
            int w, h;
            rs.backend()->readPixels(px, w, h); // forces the frame to complete
        }
        auto t3 = std::chrono::steady_clock::now();
        frame += std::chrono::duration<double, std::milli>(t1 - t0).count();
        present += std::chrono::duration<double, std::milli>(t2 - t1).count();
        finish += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    return {frame / frames, present / frames, finish / frames};
}

} // namespace

// With --window the program shows the city and returns without measuring. Otherwise it measures
// headless first, then offscreen with OpenGL, building the same city for both so that the figures
// can be compared.
int main(int argc, char** argv)
{
    std::string shot;
    int frames = 100, windowFrames = 0;
    // A flag given last, without its value, is ignored, as is an unknown one. The lower limit of 1
    // matters because the averages divide by the frame count: `--frames 0` measures one frame.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            shot = argv[++i];
        else if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            windowFrames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
    }

    if (windowFrames > 0) { // the demo city in a real window for that many frames, then a picture of it
        engine::Runtime rt(quiet());
        demo::build(rt, 2000, 300);
        app::WindowOptions o;
        o.maxFrames = windowFrames;
        o.screenshotOnExit = shot;
        int rc = app::runWindow(rt, o);
        std::printf("window: exit code %d after %llu frames\n", rc, static_cast<unsigned long long>(rt.time().frameCount()));
        return rc;
    }
    {
        // The enclosing block destroys this runtime before the OpenGL one is created, so the two
        // cities never exist together.
        engine::Runtime rt(quiet());
        auto city = demo::build(rt, 2000, 300);
        auto& rs = rt.service<engine::RenderService>();
        rs.setScreenSize({1280, 720});
        Timing t = measure(rt, frames, false);
        std::printf("city: %d buildings + %d walkers + ground/hero (%d renderers)\n", city.buildings, city.walkers,
                    rs.stats().renderers);
        std::printf("headless   frame (walkers update + visibility/culling): %.3f ms, %d visible\n", t.frameMs, rs.stats().visible);
        // Repeats only the render service's end-of-frame step on a scene that stands still. No
        // runtime frame runs in between, so the walkers' updates are not in this figure.
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            rs.frameEnd();
        double prep = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
        std::printf("headless   render service frameEnd alone: %.3f ms\n", prep);
    }

    std::string error;
    // Declared before the runtime, so it is destroyed after it: the backend attached to the
    // runtime goes while the context still exists. Failure here ends the program with code 0,
    // since the headless figures are already printed.
    auto gl = engine::OffscreenGl::create(&error);
    if (!gl) {
        std::printf("GL backend: skipped (%s)\n", error.c_str());
        return 0;
    }
    engine::Runtime rt(quiet());
    auto city = demo::build(rt, 2000, 300);
    auto& rs = rt.service<engine::RenderService>();
    // The render service and the interface are told the same size separately; change both
    // together, along with the sizes in the heading and the screenshot.
    rs.setScreenSize({1280, 720});
    rt.service<engine::UiSystem>().setScreenSize({1280, 720});
    auto backend = engine::GlBackend::create(true, &error);
    if (!backend) {
        std::printf("GL backend: skipped (%s)\n", error.c_str());
        return 0;
    }
    // Read before the move below, after which this pointer no longer holds the backend.
    std::string renderer = backend->rendererName();
    rs.attachBackend(std::move(backend));
    // The first frame is timed alone, because its one-off uploads would distort the average.
    auto f0 = std::chrono::steady_clock::now();
    rt.frame(1.0f / 60.0f); // the first picture uploads meshes and textures and loads the CJK font
    rs.present();
    double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count();
    Timing t = measure(rt, frames, true);
    // Read after the measured frames. The counts and the batching time are printed as the service
    // holds them, while the other times are averages taken here.
    auto& st = rs.stats();
    std::printf("GL (%s, %s) 1280x720:\n", gl->kind().c_str(), renderer.c_str());
    std::printf("  frame incl. prepare + submit of scene: %.3f ms (draw calls %d, instances %d, triangles %zu, visible %d)\n",
                t.frameMs, st.drawCalls, st.instances, st.triangles, st.visible);
    std::printf("  of which our batching (sort + instance data, scene and shadow passes): %.3f ms; the rest is GL calls,\n"
                "  and llvmpipe runs vertex shading inside them, so on a GPU driver that share would be far smaller\n",
                st.batchMs);
    std::printf("  interface submit (present): %.3f ms\n", t.presentMs);
    std::printf("  first frame (uploads + font atlas with the common Chinese set): %.1f ms\n", firstMs);
    std::printf("  waiting for the software rasteriser + readback (not CPU submit cost): %.3f ms\n", t.finishMs);
    // Done last, so that taking the picture cannot disturb the timings.
    if (!shot.empty()) {
        bool ok = app::renderScreenshot(rt, shot, 1280, 720);
        std::printf("screenshot %s: %s\n", shot.c_str(), ok ? "written" : "FAILED");
    }
    (void)city;
    return 0;
}
