// Navigation figures on the city workload: navmesh build (cold, single-threaded, cached) and the
// per-frame cost of 500 crowd agents walking the streets.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A grid of 40 by 25 buildings, 16 m apart with 8 m footprints, which leaves 8 m streets. Centres
// run from -312 to 312 in x and -192 to 192 in z. streetPoint repeats these numbers, so change
// both together.
void buildCity(Runtime& rt)
{
    // The source takes a centre and a full size: 1 m thick and centred at -0.5, the ground has its
    // top at y = 0.
    rt.createObject("Ground").addComponent<NavMeshSource>(glm::vec3(0, -0.5f, 0), glm::vec3(700, 1, 450), true);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 25; ++j) {
            GameObject& b = rt.createObject("Building");
            b.transform().setPosition({-312.0f + 16.0f * i, 10.0f, -192.0f + 16.0f * j});
            b.addComponent<NavMeshSource>(glm::vec3(0), glm::vec3(8, 20, 8), false);
        }
    // c is the centre and h the half extents, hence the doubling when the source is made.
    struct Wall {
        glm::vec3 c, h;
    };
    // The outer faces line up with the ground's edges: 349 + 1 = 350 and 224 + 1 = 225.
    for (Wall w : {Wall{{349, 2, 0}, {1, 2, 225}}, Wall{{-349, 2, 0}, {1, 2, 225}}, Wall{{0, 2, 224}, {350, 2, 1}},
                   Wall{{0, 2, -224}, {350, 2, 1}}})
        rt.createObject("Wall").addComponent<NavMeshSource>(w.c, w.h * 2.0f, false);
}

// Draws points until one is clear of the buildings. Roughly a third of the draws are refused, so
// the loop ends quickly, but the number of values taken from rng varies.
glm::vec3 streetPoint(std::mt19937& rng)
{
    // Both ranges stay inside the walls, whose inner faces are at 348 and 223.
    std::uniform_real_distribution<float> ux(-330, 330), uz(-210, 210);
    for (;;) {
        float x = ux(rng), z = uz(rng);
        // Only the nearest building has to be tested. The clamp gives points outside the grid the
        // closest edge building: x = 330 rounds to 40 and becomes 39.
        int i = std::clamp(static_cast<int>(std::lround((x + 312.0f) / 16.0f)), 0, 39);
        int j = std::clamp(static_cast<int>(std::lround((z + 192.0f) / 16.0f)), 0, 24);
        float cx = -312.0f + 16.0f * i, cz = -192.0f + 16.0f * j;
        // 5 is the 4 m half width plus 1 m for an agent to stand in. A point is refused only when
        // it is close on both axes; close on one alone still means a street.
        if (!(std::abs(x - cx) < 5.0f && std::abs(z - cz) < 5.0f))
            return {x, 0, z};
    }
}

// Walks to a street point up to 60 m away, then picks another.
class Walker : public Behaviour<Walker> {
public:
    static constexpr std::string_view className = "Walker";
    // All walkers draw from the caller's generator, which must outlive their last pick; the order
    // in which they pick shapes every later route.
    explicit Walker(std::mt19937& r) : rng(&r) {}
    // pick() needs agent, which main assigns only after addComponent has returned, so Start must
    // not run before that.
    void Start() override { pick(); }
    void Update() override
    {
        // A path still being computed is not an arrival; without the first test a waiting walker
        // would choose a new goal every frame.
        if (!agent->pathPending() && !agent->hasPath())
            pick();
    }
    void pick()
    {
        glm::vec3 here = transform().position();
        glm::vec3 next;
        // The 60 m limit is a straight line, so the walk round the blocks can be longer.
        do
            next = streetPoint(*rng);
        while (glm::distance(here, next) > 60.0f);
        agent->setDestination(next);
        // Counts goals set, the first one included, not arrivals.
        ++trips;
    }
    std::mt19937* rng;
    Ref<NavMeshAgent> agent;
    int trips = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Optional: cellSize tileSize partition(0 watershed, 1 layers, 2 monotone) for trying settings.
    NavMeshSettings base;
    // All three values must be given; with fewer, the defaults stand.
    if (argc > 3) {
        base.cellSize = std::strtof(argv[1], nullptr);
        base.tileSize = std::atoi(argv[2]);
        base.partition = static_cast<NavMeshSettings::Partition>(std::atoi(argv[3]));
    }
    RuntimeOptions quiet;
    quiet.echoLog = false;

    // Cold builds: on the cores the process may use, then on one thread.
    for (int threads : {0, 1}) {
        // The cache outlives a Runtime, so without this the second pass would find the first one's
        // mesh and time a lookup.
        NavMeshService::clearCache();
        Runtime rt(quiet);
        buildCity(rt);
        NavMeshSettings s = base;
        s.threads = threads;
        rt.service<NavMeshService>().setSettings(s);
        // The clock starts after the city is made, so only the navmesh work is timed.
        auto t0 = Clock::now();
        rt.service<NavMeshService>().build();
        auto t1 = Clock::now();
        const auto& st = rt.service<NavMeshService>().lastBuild();
        std::printf("city navmesh build, %s: %.1f ms (%d tiles, %d polygons, %d input triangles)\n",
                    threads == 0 ? "the process's cores" : "1 thread", ms(t0, t1), st.tiles, st.polygons, st.triangles);
    }

    // Tile by tile, as a level starts: the tiles round one agent at once, then eight a frame.
    {
        NavMeshService::clearCache();
        Runtime rt(quiet);
        buildCity(rt);
        NavMeshSettings s = base;
        s.tilesPerFrame = 8;
        rt.service<NavMeshService>().setSettings(s);
        // There is no build() call here: adding the agent sets off the first tiles, so geometry
        // and settings must be in place before it.
        rt.createObject("Walker").addComponent<NavMeshAgent>();
        // Must stay a reference: the loop below watches pendingTiles fall as the frames run, and a
        // copy would never change.
        const auto& st = rt.service<NavMeshService>().lastBuild();
        std::printf("city navmesh tile by tile: %.1f ms for the first %d tiles, %d to come", st.milliseconds, st.tiles,
                    st.pendingTiles);
        int frames = 0;
        double heaviest = 0.0;
        while (st.pendingTiles > 0) {
            auto a = Clock::now();
            rt.frame(1.0f / 60.0f);
            heaviest = std::max(heaviest, ms(a, Clock::now()));
            ++frames;
        }
        std::printf(", all in %d frames later (%.1f ms in all, heaviest frame %.1f ms)\n", frames, st.milliseconds, heaviest);
    }

    Runtime rt(quiet);
    buildCity(rt);
    // The same city and base settings as before, with no clearCache() since the last build, so the
    // mesh can come from the cache.
    rt.service<NavMeshService>().setSettings(base);
    auto t0 = Clock::now();
    rt.service<NavMeshService>().build();
    auto t1 = Clock::now();
    std::printf("city navmesh build, same geometry again (cache): %.2f ms (fromCache=%d)\n", ms(t0, t1),
                rt.service<NavMeshService>().lastBuild().fromCache ? 1 : 0);

    // A building removed: only its tiles are rebuilt.
    GameObject* building = nullptr;
    // There is no break, so the last building in the list is the one taken.
    for (auto& o : rt.objects())
        if (o->name() == "Building")
            building = o.get();
    building->setActive(false);
    t0 = Clock::now();
    // The query is there to bring on the patch, and its own small cost is in the figure. Both
    // points lie in the open street between the buildings at x = -8 and x = 8.
    rt.service<NavMeshService>().findPath({0, 0, 0}, {1, 0, 1});
    t1 = Clock::now();
    std::printf("patch after removing one building: %.2f ms (%d tiles rebuilt)\n", ms(t0, t1),
                rt.service<NavMeshService>().lastBuild().rebuiltTiles);

    // Path queries across a quarter of the city.
    std::mt19937 rng(7);
    t0 = Clock::now();
    size_t corners = 0;
    for (int i = 0; i < 200; ++i) {
        glm::vec3 a = streetPoint(rng);
        // An offset of 80 and 60 is 100 m in a straight line. Drawing the start point is timed as
        // well.
        corners += rt.service<NavMeshService>().findPath(a, a + glm::vec3(80, 0, 60)).size();
    }
    t1 = Clock::now();
    std::printf("findPath, 100 m apart: %.3f ms each (%.1f corners on average)\n", ms(t0, t1) / 200, corners / 200.0);

    // 500 agents.
    std::vector<Walker*> walkers;
    {
        // The scope closes before the first frame, when every walker has its agent.
        Runtime::BuildScope scope(rt);
        for (int i = 0; i < 500; ++i) {
            GameObject& o = rt.createObject("Walker");
            o.transform().setPosition(streetPoint(rng));
            auto& agent = o.addComponent<NavMeshAgent>();
            agent.radius = 0.4f;
            agent.height = 1.8f;
            agent.speed = 5.0f;
            auto& w = o.addComponent<Walker>(rng);
            w.agent = agent;
            walkers.push_back(&w);
        }
    }
    constexpr float dt = 1.0f / 60.0f;
    // Two seconds of warm-up, left out of the timing, take in the burst of 500 first path
    // requests.
    for (int i = 0; i < 120; ++i)
        rt.frame(dt);
    std::vector<double> frames;
    // 1200 steps of a fixed 1/60 s are 20 s of walking, however long the machine takes over them.
    for (int i = 0; i < 1200; ++i) {
        auto a = Clock::now();
        rt.frame(dt);
        frames.push_back(ms(a, Clock::now()));
    }
    std::sort(frames.begin(), frames.end());
    // Summed from each walker's Start, so trips begun during the warm-up count too.
    int trips = 0;
    for (Walker* w : walkers)
        trips += w->trips;
    std::printf("500 agents, 1200 frames: median %.3f ms, min %.3f, max %.3f per frame (%d trips started)\n",
                frames[frames.size() / 2], frames.front(), frames.back(), trips);
    return 0;
}
