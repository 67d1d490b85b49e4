// A mesh that comes in tile by tile: queries answer as on the whole mesh, agents wait for all of it,
// and a mesh read from the file comes in on the same frames as one being built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshSource.h"
#include "tests/support/Trace.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Placement lifts an agent to the mesh's height, so positions are compared on the ground plane.
glm::vec2 flat(glm::vec3 p) { return {p.x, p.z}; }

// A 200 x 200 ground in 16 m tiles (from -100) with a wall across the middle (x in -2..2, z in -30..30)
// and a block that covers four tiles whole (x and z in 26..62).
struct Town {
    explicit Town(int tilesPerFrame, const fs::path& dir = {}) : rt(options(dir))
    {
        NavMeshService::clearCache(); // a new process's memory
        NavMeshSettings s;
        s.cellSize = 1.0f;
        s.tileSize = 16;
        s.tilesPerFrame = tilesPerFrame;
        nav().setSettings(s);
        rt.createObject("Ground").addComponent<NavMeshSource>(glm::vec3(0, -0.5f, 0), glm::vec3(200, 1, 200), true);
        GameObject& wall = rt.createObject("Wall");
        wall.transform().setPosition({0, 2, 0});
        wall.addComponent<NavMeshSource>(glm::vec3(0), glm::vec3(4, 4, 60), false);
        GameObject& block = rt.createObject("Block");
        block.transform().setPosition({44, 2, 44});
        block.addComponent<NavMeshSource>(glm::vec3(0), glm::vec3(36, 4, 36), false);
    }
    static RuntimeOptions options(const fs::path& dir)
    {
        RuntimeOptions o = testing_support::quietOptions();
        o.dataDir = dir;
        return o;
    }
    NavMeshService& nav() { return rt.service<NavMeshService>(); }
    int pending() { return nav().lastBuild().pendingTiles; }
    Runtime rt;
};

} // namespace

TEST(NavMeshReveal, QueriesOnAMeshStillComingInAnswerAsOnTheWholeMesh)
{
    Town whole(0), coming(2);
    ASSERT_TRUE(whole.nav().build());
    ASSERT_TRUE(coming.nav().build());
    EXPECT_EQ(whole.pending(), 0);
    const int cells = coming.pending();
    ASSERT_GT(cells, 100);

    struct Sample {
        glm::vec3 at;
        float reach;
    };
    // Beside the wall, inside it, on a tile corner, at the ground's edge and off it, and amid the block
    // whose tile has no mesh at all: the nearest ground is 17 m off, two tiles along.
    for (Sample q : {Sample{{-3, 0, 0}, 2.0f}, Sample{{0, 0, 10}, 4.0f}, Sample{{12, 0, 12}, 1.0f},
                     Sample{{-99.5f, 0, 99.5f}, 2.0f}, Sample{{0, 0, 130}, 5.0f}, Sample{{40, 0, -40}, 20.0f},
                     Sample{{46, 0, 45}, 20.0f}}) {
        SCOPED_TRACE(testing::Message() << q.at.x << ", " << q.at.z);
        NavMeshHit a = whole.nav().samplePosition(q.at, q.reach), b = coming.nav().samplePosition(q.at, q.reach);
        EXPECT_EQ(a.hit, b.hit);
        EXPECT_EQ(a.hit, q.at.z < 100.0f);
        EXPECT_EQ(a.position, b.position);
    }
    EXPECT_GT(coming.pending(), cells / 2) << "samples build only the tiles they reach";

    const glm::vec3 from(-30, 0, 0), to(30, 0, 0);
    EXPECT_EQ(coming.nav().findPath(from, to), whole.nav().findPath(from, to)) << "round the wall's end";
    EXPECT_EQ(coming.pending(), 0) << "a path may cross any tile, so all are in";
    EXPECT_EQ(coming.nav().lastBuild().polygons, whole.nav().lastBuild().polygons);
    EXPECT_EQ(coming.nav().lastBuild().tiles, whole.nav().lastBuild().tiles);
}

// Where the walker stands at each frame of its walk round the wall, from a new start on `dir`.
static std::vector<glm::vec3> walk(const fs::path& dir, bool* fromCache, int* waited)
{
    Town t(4, dir);
    GameObject& o = t.rt.createObject("Walker");
    o.transform().setPosition({-30, 0, 0});
    NavMeshAgent& a = o.addComponent<NavMeshAgent>();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({30, 0, 0}));
    *fromCache = t.nav().lastBuild().fromCache;
    std::vector<glm::vec3> track;
    *waited = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        const bool waiting = t.pending() > 0;
        const glm::vec3 before = o.transform().position();
        t.rt.frame(kFrame);
        if (waiting) {
            ++*waited;
            EXPECT_EQ(flat(o.transform().position()), flat(before)) << "frame " << i << ": no path over part of the mesh";
        }
        track.push_back(o.transform().position());
    }
    EXPECT_LT(glm::distance(flat(track.back()), glm::vec2(30, 0)), 1.5f);
    return track;
}

TEST(NavMeshReveal, AgentsWaitForTheWholeMeshThenWalkAlikeWithTheFileOrWithout)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-navreveal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    bool cachedFirst = true, cachedNext = false;
    int waitedFirst = 0, waitedNext = 0;
    const auto built = walk(dir, &cachedFirst, &waitedFirst);
    const auto read = walk(dir, &cachedNext, &waitedNext);
    EXPECT_FALSE(cachedFirst);
    EXPECT_TRUE(cachedNext);
    EXPECT_GT(waitedFirst, 10);
    EXPECT_EQ(waitedNext, waitedFirst);
    EXPECT_EQ(read, built);
    fs::remove_all(dir);
}

// A mesh let go of while it is still coming in (as before a picture): the data folder's file still gets all of
// it, and the next query and the agents work as on a mesh that was never let go of.
TEST(NavMeshReveal, AMeshLetGoOfMidwayIsWholeInTheFileAndBuiltAgainWhenNextUsed)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-navletgo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const glm::vec3 from(-30, 0, 0), to(30, 0, 0);
    Town whole(0);
    const auto path = whole.nav().findPath(from, to);
    ASSERT_GT(path.size(), 2u) << "round the wall's end";
    {
        Town t(2, dir);
        GameObject& o = t.rt.createObject("Walker");
        o.transform().setPosition(from);
        NavMeshAgent& a = o.addComponent<NavMeshAgent>();
        ASSERT_TRUE(t.nav().built());
        ASSERT_GT(t.pending(), 10);
        const uint64_t key = t.nav().lastBuild().inputHash;
        t.nav().letGo();
        NavMeshService::clearCache(); // the process's copy goes too, as before a picture
        EXPECT_TRUE(NavMeshService::readsCacheFile(dir / "navmesh.cache", key))
            << "the tiles still to come are in the file";
        EXPECT_FALSE(t.nav().built());
        EXPECT_EQ(t.nav().findPath(from, to), path);
        EXPECT_TRUE(a.setDestination(to));
        for (int i = 0; i < 60 * 30; ++i)
            t.rt.frame(kFrame);
        EXPECT_LT(glm::distance(flat(o.transform().position()), flat(to)), 1.5f);
    }
    NavMeshService::clearCache();
    Town next(0, dir);
    EXPECT_TRUE(next.nav().build());
    EXPECT_TRUE(next.nav().lastBuild().fromCache);
    EXPECT_EQ(next.nav().lastBuild().tiles, whole.nav().lastBuild().tiles);
    fs::remove_all(dir);
}
