// The gameplay scene drawn by the OpenGL backend offscreen at 1280x720 (llvmpipe here, as the tests run it):
// every level from its start, the hero turned to eight headings, and the busiest view in detail. A frame is
// timed from the start of the runtime's frame until the GPU has finished it, the way a player waits for it.
// `gameplay_render_bench [frames] [level]`. What each feature costs, from the environment: BENCH_SAMPLES=1 (no
// multisampling), BENCH_ANISOTROPY=1 (plain trilinear), BENCH_SCALE=0.5 (the scene at half resolution),
// BENCH_NO_SHADOW=1, BENCH_NO_PARTICLES=1; BENCH_HEADING=225 looks one way only; BENCH_TRACE=1 prints every frame;
// BENCH_PICTURE=file.png writes the busiest view's last frame, to see what the tier being timed draws.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/core/StaticClass.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// CPU time of all the process's threads (the rasteriser's too): on a busy machine it still says how much work
// a frame is, where the wall clock also counts the waits for a core.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct View {
    int level = 0;
    float heading = 0;
    double medianMs = 0;
    double cpuMs = 0; // median too
    double submitMs = 0; // median of the frame until its GL calls have returned, before waiting for the GPU
    engine::RenderStats stats;
    double shadowMs = 0;
};

void press(engine::Runtime& rt, const std::string& name)
{
    for (auto* b : rt.findObjectsOfType<engine::Button>())
        if (b->gameObject().name() == name && b->canPress()) {
            b->press();
            return;
        }
}

// Medians of `frames` frames, each until the GPU is done: wall clock and CPU time.
std::tuple<double, double, double> timeFrames(engine::Runtime& rt, engine::GlBackend& gl, int frames)
{
    auto& rs = rt.service<engine::RenderService>();
    std::vector<double> t, cpu, submit;
    for (int i = 0; i < frames; ++i) {
        auto a = Clock::now();
        double c = cpuMs();
        rt.frame(1.0f / 60.0f);
        rs.present();
        submit.push_back(ms(a, Clock::now()));
        gl.finish();
        t.push_back(ms(a, Clock::now()));
        cpu.push_back(cpuMs() - c);
        if (std::getenv("BENCH_TRACE"))
            std::printf("    frame %.2f ms (CPU %.1f), %d draw calls, %zu triangles, %d visible, %d shadow draws %zu tris, batch %.2f ms\n", t.back(), cpu.back(),
                        rs.stats().drawCalls, rs.stats().triangles, rs.stats().visible, rs.stats().shadowDrawCalls,
                        rs.stats().shadowTriangles, rs.stats().batchMs);
    }
    std::sort(t.begin(), t.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(submit.begin(), submit.end());
    return {t[t.size() / 2], cpu[cpu.size() / 2], submit[submit.size() / 2]};
}

View measure(engine::Runtime& rt, engine::GlBackend& gl, int level, float heading, int frames)
{
    auto& rs = rt.service<engine::RenderService>();
    if (engine::GameObject* hero = rt.findWithTag("Player").tryGet()) {
        hero->transform().setEulerAngles({0, heading, 0});
        for (int i = 0; i < 20; ++i) // the camera swings round behind
            rt.frame(1.0f / 60.0f), rs.present();
    }
    View v;
    v.level = level;
    v.heading = heading;
    std::tie(v.medianMs, v.cpuMs, v.submitMs) = timeFrames(rt, gl, frames);
    v.stats = rs.stats();
    // The shadow pass alone, with the GPU finished before and after it.
    gl.setProfiling(true);
    rt.frame(1.0f / 60.0f);
    rs.present();
    gl.finish();
    gl.setProfiling(false);
    v.shadowMs = rs.stats().shadowMs;
    return v;
}

void print(const char* what, const View& v)
{
    const auto& s = v.stats;
    std::printf("%s level %d heading %3.0f: %6.2f ms a frame (submit %.2f ms, CPU %.1f ms over all threads); %d renderers, %d visible, %d draw calls, %zu triangles; "
                "shadow pass %d draw calls, %zu triangles, %.2f ms%s\n",
                what, v.level, v.heading, v.medianMs, v.submitMs, v.cpuMs, s.renderers, s.visible, s.drawCalls, s.triangles, s.shadowDrawCalls,
                s.shadowTriangles, v.shadowMs, s.shadowCached ? " (map kept from the frame before)" : "");
}

// A level from its start, drawn by a backend set up as the environment asks.
struct Session {
    engine::Runtime rt;
    engine::GlBackend* gl = nullptr;

    static engine::RuntimeOptions options()
    {
        engine::RuntimeOptions o;
        o.echoLog = false;
        o.audioDevice = false;
        return o;
    }

    explicit Session(int level) : rt(options())
    {
        rt.service<engine::AudioService>();
        auto& rs = rt.service<engine::RenderService>();
        content::registerScenes(rt);
        rs.setScreenSize({1280, 720});
        rt.service<engine::UiSystem>().setScreenSize({1280, 720});
        std::string error;
        auto backend = engine::GlBackend::create(true, &error);
        if (!backend) {
            std::printf("no GL backend: %s\n", error.c_str());
            return;
        }
        gl = backend.get();
        if (const char* tier = std::getenv("BENCH_TIER"))
            gl->setTier(std::string(tier) == "high" ? engine::GlBackend::Tier::High : engine::GlBackend::Tier::Low);
        if (std::getenv("BENCH_SAMPLES"))
            gl->setSamples(std::atoi(std::getenv("BENCH_SAMPLES")));
        if (std::getenv("BENCH_ANISOTROPY"))
            gl->setAnisotropy(static_cast<float>(std::atof(std::getenv("BENCH_ANISOTROPY"))));
        rs.attachBackend(std::move(backend));
        game::StaticClass::of(rt).levelIndex = level;
        rt.scenes().load("GamePlay");
        rt.frame(1.0f / 60.0f);
        press(rt, "ObjectiveOK");
        for (int i = 0; i < 10; ++i)
            rt.frame(1.0f / 60.0f), rs.present();
        if (std::getenv("BENCH_NO_SHADOW"))
            for (auto* l : rt.findObjectsOfType<engine::Light>())
                l->shadows = false;
        if (std::getenv("BENCH_NO_PARTICLES"))
            for (auto* p : rt.findObjectsOfType<engine::ParticleSystem>())
                p->gameObject().setActive(false);
        if (std::getenv("BENCH_SCALE")) // after the scene's settings have applied theirs
            rs.setRenderScale(static_cast<float>(std::atof(std::getenv("BENCH_SCALE"))));
    }
    ~Session()
    {
        if (gl)
            rt.service<engine::RenderService>().detachBackend(); // while the context is current
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    int only = argc > 2 ? std::atoi(argv[2]) : 0;
    std::string error;
    auto context = engine::OffscreenGl::create(&error);
    if (!context) {
        std::printf("no GL context: %s\n", error.c_str());
        return 0;
    }
    View busiest;
    const int first = only ? only : 1, last = only ? only : 10;
    for (int level = first; level <= last; ++level) {
        Session s(level);
        if (!s.gl)
            return 0;
        if (level == first)
            std::printf("renderer: %s (%s), 1280x720, %s tier, %d samples\n", s.gl->rendererName().c_str(), context->kind().c_str(),
                        engine::GlBackend::tierName(s.gl->tier()), s.gl->samples());
        View worst;
        std::vector<float> headings = {0.f, 45.f, 90.f, 135.f, 180.f, 225.f, 270.f, 315.f};
        if (std::getenv("BENCH_HEADING"))
            headings = {static_cast<float>(std::atof(std::getenv("BENCH_HEADING")))};
        for (float heading : headings) {
            View v = measure(s.rt, *s.gl, level, heading, std::max(3, frames / 3));
            if (v.medianMs > worst.medianMs)
                worst = v;
        }
        print("  worst view of", worst);
        if (worst.medianMs > busiest.medianMs)
            busiest = worst;
    }
    // The busiest view again, with more frames.
    Session s(busiest.level);
    if (!s.gl)
        return 0;
    print("busiest view:", measure(s.rt, *s.gl, busiest.level, busiest.heading, frames));
    if (const char* file = std::getenv("BENCH_PICTURE")) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string why;
        if (!s.gl->readPixels(rgba, w, h) || !engine::Texture::writePng(file, w, h, rgba.data(), &why))
            std::printf("no picture written: %s\n", why.c_str());
    }
    return 0;
}
