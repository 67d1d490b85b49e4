// Frame cost of the city's population, headless: pedestrians, officers, police cars and enemies around a walking hero.
//
// Run pinned to one core: taskset -c 2 ./build/population_bench [500|1000|2000]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "content/city/City.h"
#include "content/gameplay/Population.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/city/CharacterCall.h"
#include "game/city/PadestrianHandler.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// CPU time used by the whole process, summed over its threads, in milliseconds. Only the
// difference of two calls means anything here, and it can exceed the wall time when several
// threads work at once.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// Draws points in the square of 380 by 380 until one lies on a street, so how many numbers it
// takes from rng varies. The loop has no limit on tries and relies on the streets covering a fair
// part of the square.
glm::vec3 streetPoint(Random& rng)
{
    for (;;) {
        glm::vec3 p(rng.range(-190.0f, 190.0f), 0.0f, rng.range(-190.0f, 190.0f));
        if (content::city::onStreet(p))
            return p;
    }
}

// The hero walks the street x = 0 up and down at 6 m/s, through the people on it.
class Walk : public Behaviour<Walk> {
public:
    static constexpr std::string_view className = "BenchWalk";
    void Update() override
    {
        glm::vec3 p = transform().position();
        p.z += dir * 6.0f * runtime().time().deltaTime();
        // The turn is made after the step that passes 180, and relies on equal steps: at 60 Hz a
        // step is 0.1, so from 180.05 the next one returns to 179.95 and dir is not flipped again.
        if (std::fabs(p.z) > 180.0f)
            dir = -dir;
        transform().setPosition(p);
    }
    float dir = 1.0f;
};

// Crosses from child to parent as raw bytes through a pipe, so it must stay trivially copyable: no
// strings, vectors or pointers.
struct Result {
    double msPerFrame, cpuPerFrame, buildMs, warmMs;
    long peakKb;
    double runningAvg; // pedestrians running, on average over the measured frames
    int chasing, onMesh, agents;
};

// Builds the city, warms it up, then measures. Meant to run once per process, since the peak
// memory it reports covers everything the process did before.
Result run(int pedestrians)
{
    auto t0 = Clock::now();
    RuntimeOptions options;
    options.echoLog = false;
    Runtime rt(options);
    // A fixed seed repeats the same placement for a given count. Pedestrians draw first, so
    // officers and enemies stand elsewhere when the count changes.
    Random rng(42);
    content::city::buildCity(rt);

    GameObject& hero = rt.createObject("Player");
    hero.setTag(game::tags::Player);
    hero.transform().setPosition({0, 0, -150});
    hero.addComponent<CharacterController>(1.5f, 7.0f, glm::vec3(0, 3.5f, 0));
    hero.addComponent<Walk>();

    GameObject& vitalsObject = rt.createObject("HealthHandler");
    vitalsObject.setTag(game::tags::HealthHandler);
    auto& vitals = vitalsObject.addComponent<game::HealthStaminaHandler>();
    vitals.setEnabled(false);
    vitals.HealthBar = &rt.createObject("HealthBar", &vitalsObject).addComponent<Image>();
    vitals.Stars = &rt.createObject("Stars", &vitalsObject).addComponent<Image>();

    // Set before the first person is made; it only concerns pairs within this one layer.
    rt.service<PhysicsWorld>().ignoreLayerCollision(content::kPopulationLayer, content::kPopulationLayer);
    for (int i = 0; i < pedestrians; ++i)
        content::makePedestrian(rt, streetPoint(rng));
    // Ten officers on foot, and five police cars with two each: twenty officers.
    for (int i = 0; i < 10; ++i)
        content::makeOfficer(rt, streetPoint(rng));
    // The cars stand at z = -120, -60, 0, 60 and 120, six units beside the line the hero walks.
    for (int i = 0; i < 5; ++i)
        rt.instantiate(*content::policeCarTemplate(rt),
                       glm::vec3(0.0f, 0.0f, -120.0f + 60.0f * i) + glm::vec3(6, 0, 0));
    // Odd i makes a soldier and even i a gunner, fifteen of each.
    for (int i = 0; i < 30; ++i) {
        GameObject& e = rt.createObject(i % 2 ? "Soldier" : "Gunner");
        e.transform().setPosition(streetPoint(rng));
        if (i % 2)
            content::buildSoldier(e);
        else
            content::buildGunner(e);
    }
    const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

    // Warm-up: the navigation mesh is built when the first agent asks for it.
    auto w0 = Clock::now();
    // Two seconds of game time, timed apart so that one-off costs stay out of the per-frame
    // figures.
    for (int i = 0; i < 120; ++i)
        rt.frame(1.0f / 60.0f);
    const double warmMs = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();

    // Twenty seconds of game time at 60 Hz.
    const int frames = 1200;
    double c0 = cpuMs();
    auto m0 = Clock::now();
    // The list is taken once, so a pedestrian made during the measured frames would not be
    // counted.
    auto people = rt.findObjectsOfType<game::PadestrianHandler>();
    long runningFrames = 0;
    for (int i = 0; i < frames; ++i) {
        rt.frame(1.0f / 60.0f);
        // Samples frames 0, 60, up to 1140, which is 20 samples; the sum is later divided by 1200
        // / 60 = 20. A sum of 300 gives an average of 15 running.
        if (i % 60 == 0)
            for (auto* p : people)
                runningFrames += p->running();
    }
    double wall = std::chrono::duration<double, std::milli>(Clock::now() - m0).count();
    double cpu = cpuMs() - c0;
    // ru_maxrss is the highest resident size so far, in kilobytes on Linux, so building and
    // warm-up count too.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    int chasing = 0, onMesh = 0, agents = 0;
    // Chasing and on-mesh are a snapshot after the last frame, not averages as the running figure
    // is.
    for (auto* o : rt.findObjectsOfType<game::CharacterCall>())
        chasing += o->going();
    for (auto* a : rt.findObjectsOfType<NavMeshAgent>()) {
        ++agents;
        onMesh += a->isOnNavMesh();
    }
    // The values are matched to the fields of Result by position, so both orders must change
    // together.
    return {wall / frames, cpu / frames, buildMs, warmMs, ru.ru_maxrss, runningFrames / (frames / 60.0), chasing, onMesh, agents};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts = {500, 1000, 2000};
    if (argc > 1)
        counts = {std::atoi(argv[1])};
    std::printf("population: N pedestrians + 20 officers + 5 police cars + 30 enemies, 60 Hz frames, hero walking\n");
    std::printf("%12s %10s %13s %10s %11s %8s %9s %9s %11s\n", "pedestrians", "ms/frame", "cpu ms/frame", "build ms",
                "warm-up ms", "peak MB", "running", "chasing", "on mesh");
    int pipes[2];
    for (int n : counts) {
        if (pipe(pipes) != 0)
            return 1;
        // Each size in its own process, so its peak memory is its own.
        pid_t pid = fork();
        if (pid == 0) {
            close(pipes[0]);
            Result r = run(n);
            ssize_t ignored = write(pipes[1], &r, sizeof r);
            (void)ignored;
            // _exit skips the flush of stdio, so header text still buffered when the process
            // forked is not printed a second time by the child.
            _exit(0);
        }
        // The parent must drop its own write end, or read would wait forever if the child died
        // without writing.
        close(pipes[1]);
        Result r{};
        // One read is enough: the struct is far smaller than a pipe's atomic write size, so it
        // arrives whole or, from a failed child, not at all.
        ssize_t got = read(pipes[0], &r, sizeof r);
        close(pipes[0]);
        int status = 0;
        // Waits for the child to end before the next size starts, so two sizes never compete for
        // the core.
        waitpid(pid, &status, 0);
        if (got != static_cast<ssize_t>(sizeof r))
            return 1;
        std::printf("%12d %10.3f %13.3f %10.1f %11.1f %8.1f %9.1f %9d %7d/%-3d\n", n, r.msPerFrame, r.cpuPerFrame,
                    r.buildMs, r.warmMs, r.peakKb / 1024.0, r.runningAvg, r.chasing, r.onMesh, r.agents);
    }
    return 0;
}
