// The city workload in our runtime: prints frame time, CPU time, memory, build time and their parts per variant.
//
// Run pinned to one core: taskset -c 2 ./build/city_bench [full|noqueries|queries|static|empty] [walkers]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "engine/messages/Messages.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds from t until now. The steady clock never steps back, so a change of the system time
// cannot distort a figure.
double since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// CPU time used so far by all threads of this process. Only the difference of two readings means
// anything; runVariant takes one on each side of the measured frames.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// Milliseconds spent in each part, summed over the measured frames.
struct Parts {
    // PhaseTimer fills walkers and step, CityDriver the rest. queries is the sum of rays and
    // overlaps, so adding all three would count the same time twice.
    double walkers = 0, queries = 0, rays = 0, overlaps = 0, step = 0, calls = 0, delayed = 0;
    // Gates every addition to the sums, so the warm-up frames leave no time in them.
    bool on = false;
};
// Global because PhaseTimer is handed to the runtime by value: its sums have to land where
// runVariant can still read them.
Parts parts;

// Brackets the walkers' updates (the fixed-update phase holds nothing else) and the physics step: from the
// phase to whichever comes next. Two clock reads a phase, not two a walker.
struct PhaseTimer {
    Clock::time_point started;
    double* into = nullptr;
    void operator()(Phase phase)
    {
        // The previous phase is closed first, while into still points at its sum; only then does
        // into move on.
        if (into && parts.on)
            *into += since(started);
        into = phase == Phase::FixedUpdate ? &parts.walkers : phase == Phase::PhysicsStep ? &parts.step : nullptr;
        if (into)
            started = Clock::now();
    }
};

// Draws random points until one falls outside the buildings. The grid must match the one
// runVariant builds: 40 by 25 blocks, 16 apart, centred on (-312, -192) onwards. Blocks reach 4
// from their centre and points within 5 on both axes are refused, which leaves a margin of 1. For
// x = 10, z = 3 the nearest centre is (8, 0), 2 and 3 away, so the point is drawn again. The
// result's y holds the world z.
struct StreetPoints {
    Random& random;
    glm::vec2 next()
    {
        for (;;) {
            float x = random.range(-330.0f, 330.0f), z = random.range(-210.0f, 210.0f);
            // Points beyond the outer blocks round to an index off the grid: x = 330 gives 40,
            // clamped to 39, whose centre 312 is 18 away, so the point is accepted.
            int i = std::clamp(static_cast<int>(std::lround((x + 312.0f) / 16.0f)), 0, 39);
            int j = std::clamp(static_cast<int>(std::lround((z + 192.0f) / 16.0f)), 0, 24);
            float cx = -312.0f + 16.0f * i, cz = -192.0f + 16.0f * j;
            if (!(std::fabs(x - cx) < 5.0f && std::fabs(z - cz) < 5.0f))
                return {x, z};
        }
    }
};

// Wanders by easing its heading towards a target that is redrawn once a second. The object needs a
// CharacterController, which Start looks up once and keeps.
class CityWalker : public Behaviour<CityWalker> {
public:
    static constexpr std::string_view className = "CityWalker";
    static void reflect(ClassInfo& info)
    {
        // These names are the link to the callers: CityDriver sends on_tick, and Start schedules
        // on_second.
        info.method<&CityWalker::onTick>("on_tick").method<&CityWalker::onSecond>("on_second");
    }
    CityWalker(float heading, float clock) : heading(heading), clock(clock), target(heading) {}
    void Start() override
    {
        controller = &*getComponent<CharacterController>();
        // The random first delay spreads the walkers' calls over a second instead of having them
        // all fall due in one frame.
        invokeRepeating("on_second", runtime().random().range(0.01f, 1.0f), 1.0f);
    }
    void FixedUpdate() override
    {
        float dt = runtime().time().fixedDeltaTime();
        clock += dt;
        if (clock >= 1.0f) {
            // Subtracting keeps the remainder, so the redraws stay one second apart on average;
            // setting zero would drift.
            clock -= 1.0f;
            // The clamp keeps the target from wrapping: from 350 it can rise to 360 at most, never
            // jump to 20.
            target = std::clamp(heading + runtime().random().range(-30.0f, 30.0f), 0.0f, 360.0f);
        }
        // Closes the fraction dt of the gap each step: at 1/60, a gap of 30 degrees shrinks by 0.5
        // in the first step.
        heading += (target - heading) * dt;
        float h = glm::radians(heading);
        controller->simpleMove(glm::vec3(std::sin(h), 0.0f, std::cos(h)) * 5.0f);
    }
    // Both handlers only count, so what is timed is the cost of calling them; runVariant prints
    // the totals.
    void onTick() { ++ticks; }
    void onSecond() { ++seconds; }

    CharacterController* controller = nullptr;
    float heading, clock, target;
    int ticks = 0, seconds = 0;
};

// Sends the calls by name and asks the queries, once a frame, as game code would.
class CityDriver : public Behaviour<CityDriver> {
public:
    static constexpr std::string_view className = "CityDriver";
    CityDriver(bool queries, bool calls) : queries(queries), calls(calls) {}
    void Update() override
    {
        auto t0 = Clock::now();
        if (calls)
            for (GameObject* w : walkers)
                send(*w, onTick, Receiver::NotRequired);
        if (parts.on)
            parts.calls += since(t0);
        if (!queries)
            return;
        Physics physics(runtime());
        StreetPoints street{runtime().random()};
        // Where to ask is drawn first, so the figures are the queries' own.
        glm::vec3 origins[30], dirs[30], centers[10];
        // The draws stay outside the timed part because StreetPoints may loop several times for
        // one point.
        for (int i = 0; i < 30; ++i) {
            glm::vec2 p = street.next();
            float a = runtime().random().range(0.0f, 6.2831853f);
            origins[i] = {p.x, 2.0f, p.y};
            dirs[i] = {std::sin(a), 0.0f, std::cos(a)};
        }
        for (auto& c : centers) {
            glm::vec2 p = street.next();
            c = {p.x, 1.0f, p.y};
        }
        auto tq = Clock::now();
        for (int i = 0; i < 30; ++i)
            hits += physics.raycast(origins[i], dirs[i], 100.0f) ? 1 : 0;
        double rays = since(tq);
        auto to = Clock::now();
        Collider* found[64];
        for (const auto& c : centers)
            overlapped += static_cast<long>(physics.overlapSphere(c, 20.0f, std::span<Collider*>(found)));
        double overlaps = since(to);
        // The queries also run during warm-up, so hits and overlapped cover all 1320 frames, while
        // the times cover the 1200 measured ones.
        if (parts.on) {
            parts.rays += rays;
            parts.overlaps += overlaps;
            parts.queries += rays + overlaps;
        }
    }
    // Runs after the delayed calls and routines of this frame.
    void LateUpdate() override
    {
        if (parts.on)
            parts.delayed += since(updatesDone);
    }
    bool queries, calls;
    // Built once with the driver, so the timed loop does not construct a name for each send.
    Name onTick{"on_tick"};
    // Not owned: the objects belong to the runtime, and runVariant destroys none of them while
    // frames run.
    std::vector<GameObject*> walkers;
    Clock::time_point updatesDone;
    long hits = 0, overlapped = 0;
};

// The last Update of the frame: marks where the delayed calls begin.
class UpdateMark : public Behaviour<UpdateMark> {
public:
    static constexpr std::string_view className = "UpdateMark";
    explicit UpdateMark(CityDriver& d) : driver(&d) {}
    void Update() override { driver->updatesDone = Clock::now(); }
    CityDriver* driver;
};

// movers switches on the crates and walkers and also the calls by name; city means only the static
// boxes.
struct Variant {
    const char* name;
    bool city, movers, queries;
};
const Variant kVariants[] = {
    {"full", true, true, true},
    {"noqueries", true, true, false},
    {"queries", true, false, true},
    {"static", true, false, false},
    {"empty", false, false, false},
};

// Takes half extents, while BoxCollider gets the full size: {4, 10, 4} becomes 8 by 20 by 8. No
// Rigidbody is added, so the box stays put.
void staticBox(Runtime& rt, glm::vec3 center, glm::vec3 half)
{
    GameObject& o = rt.createObject("block");
    o.transform().setPosition(center);
    o.addComponent<BoxCollider>(half * 2.0f);
}

// Builds one variant, warms it up, measures 1200 frames and prints the figures. main calls it in a
// child process, so the global parts start fresh.
int runVariant(const Variant& v, int walkers)
{
    RuntimeOptions options;
    // A fixed seed gives each run the same layout and the same walks, so figures can be compared.
    options.seed = 7;
    options.echoLog = false;
    Runtime rt(options);
    rt.time().setFixedDeltaTime(1.0f / 60.0f);
    rt.watchPhases(PhaseTimer{});
    PhysicsWorld& world = rt.service<PhysicsWorld>();
    Random& random = rt.random();

    auto built = Clock::now();
    CityDriver* driver = nullptr;
    {
        Runtime::BuildScope scope(rt);
        if (v.city) {
            // The ground's top face lies at y = 0: centre -0.5 plus half height 0.5.
            staticBox(rt, {0, -0.5f, 0}, {350, 0.5f, 225});
            for (int i = 0; i < 40; ++i)
                for (int j = 0; j < 25; ++j)
                    staticBox(rt, {-312.0f + 16.0f * i, 10.0f, -192.0f + 16.0f * j}, {4, 10, 4});
            // Four walls close the ground's edges. Their inner faces, at 348 and 223, lie outside
            // the range StreetPoints draws from.
            staticBox(rt, {349, 2, 0}, {1, 2, 225});
            staticBox(rt, {-349, 2, 0}, {1, 2, 225});
            staticBox(rt, {0, 2, 224}, {350, 2, 1});
            staticBox(rt, {0, 2, -224}, {350, 2, 1});
        }
        GameObject& d = rt.createObject("driver");
        driver = &d.addComponent<CityDriver>(v.queries, v.movers);
        if (v.movers) {
            StreetPoints street{random};
            for (int i = 0; i < 200; ++i) {
                glm::vec2 p = street.next();
                GameObject& b = rt.createObject("crate");
                b.transform().setPosition({p.x, random.range(5.0f, 30.0f), p.y});
                b.transform().setEulerAngles(
                    {random.range(0.0f, 360.0f), random.range(0.0f, 360.0f), random.range(0.0f, 360.0f)});
                // A unit cube reaches at most 0.87 from its centre however it is turned, less than
                // the margin of 1 StreetPoints keeps, so no crate starts inside a building.
                b.addComponent<BoxCollider>(glm::vec3(1.0f));
                auto& rb = b.addComponent<Rigidbody>(1.0f);
                rb.setDrag(0.1f);
                rb.setAngularDrag(0.1f);
            }
            for (int i = 0; i < walkers; ++i) {
                glm::vec2 p = street.next();
                GameObject& w = rt.createObject("walker");
                w.transform().setPosition({p.x, 0.95f, p.y});
                w.addComponent<CharacterController>(0.4f, 1.8f);
                w.addComponent<CityWalker>(random.range(0.0f, 360.0f), random.range(0.0f, 1.0f));
                driver->walkers.push_back(&w);
            }
        }
        // Added after the driver and all walkers, because its Update has to come last for the mark
        // to be right.
        d.addComponent<UpdateMark>(*driver);
    }
    world.syncTransforms(); // bodies are built here
    double buildMs = since(built);

    const float dt = rt.time().fixedDeltaTime(); // exactly one physics step per frame, 1/60 s
    // Two seconds of warm-up: Start has run and each walker's first on_second, due within a
    // second, has passed before measuring begins.
    for (int i = 0; i < 120; ++i)
        rt.frame(dt);
    // The reset also clears on, so it has to come before the line that sets it.
    parts = {};
    parts.on = true;
    std::vector<double> frames;
    // Reserved up front, so no reallocation falls between the measured frames.
    frames.reserve(1200);
    double cpu0 = cpuMs();
    for (int i = 0; i < 1200; ++i) {
        auto t0 = Clock::now();
        rt.frame(dt);
        frames.push_back(since(t0));
    }
    double cpu = (cpuMs() - cpu0) / 1200.0;
    parts.on = false;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double n = 1200.0;
    // Linux reports ru_maxrss in kilobytes. The peak includes the build and the warm-up, not just
    // the measured frames.
    std::printf("%-10s frame median %.3f ms  min %.3f  max %.3f | cpu %.3f ms/frame | peak RSS %.1f MB | build %.1f ms\n",
                v.name, sorted[sorted.size() / 2], sorted.front(), sorted.back(), cpu, ru.ru_maxrss / 1024.0, buildMs);
    // A sum of 36 ms for rays is 0.03 ms a frame, and over 30 rays 1 us each.
    std::printf("%-10s parts/frame: walkers %.3f ms, physics step %.3f ms, queries %.3f ms (ray %.2f us, overlap r20 "
                "%.2f us), calls by name %.3f ms, delayed calls+routines %.3f ms | bodies %zu, awake %zu\n",
                v.name, parts.walkers / n, parts.step / n, parts.queries / n, v.queries ? parts.rays / n / 30 * 1e3 : 0.0,
                v.queries ? parts.overlaps / n / 10 * 1e3 : 0.0, parts.calls / n, parts.delayed / n, world.bodyCount(),
                world.activeBodyCount());
    // Shows that the work was really done: 500 walkers over 1320 frames make 660000 on_tick calls
    // if each send arrives.
    if (v.movers) {
        int ticks = 0, seconds = 0;
        for (GameObject* w : driver->walkers) {
            ticks += w->getComponent<CityWalker>()->ticks;
            seconds += w->getComponent<CityWalker>()->seconds;
        }
        std::printf("%-10s check: on_tick %d, on_second %d, ray hits %ld, overlap results %ld\n", v.name, ticks,
                    seconds, driver->hits, driver->overlapped);
    }
    // The child leaves through _exit, which does not flush stdio; without this, output to a pipe
    // or file would be lost.
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1.
    const int walkers = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
    // Each variant in its own process, so its peak memory is its own.
    for (const Variant& v : kVariants) {
        // No argument or "all" runs each variant; a name that is not in the table runs none.
        if (argc > 1 && std::strcmp(argv[1], v.name) != 0 && std::strcmp(argv[1], "all") != 0)
            continue;
        pid_t pid = fork();
        if (pid == 0)
            _exit(runVariant(v, walkers));
        int status = 0;
        // Waiting here runs the variants one after another, so they do not compete for the core.
        waitpid(pid, &status, 0);
    }
    return 0;
}
