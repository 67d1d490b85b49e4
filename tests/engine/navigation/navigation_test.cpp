// Navigation: paths around an obstacle, agents that walk them, avoid each other and respect stopped time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshSource.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// One frame of game time: agents walk only while frames run, so 60 of these make a second of
// walking. The queries for paths, rays and samples need no frame; they answer at once from a mesh
// built out of the NavMeshSource boxes, and they follow a box that is switched on or off without
// build() being called again.
constexpr float kFrame = 1.0f / 60.0f;

// A 100 x 100 ground with a 20 x 4 x 40 block in the middle (x in -10..10, z in -20..20).
struct Field {
    // Has to be declared first, because the ground and the block are created from it in their
    // initialisers.
    Runtime rt{testing_support::quietOptions()};
    GameObject& ground = rt.createObject("Ground");
    GameObject& block = rt.createObject("Block");
    Field()
    {
        // A box 1 thick centred at -0.5 puts the walkable top at y = 0. The last argument
        // separates the ground, true, from the obstacle, false.
        ground.addComponent<NavMeshSource>(glm::vec3(0, -0.5f, 0), glm::vec3(100, 1, 100), true);
        block.transform().setPosition({0, 2, 0});
        block.addComponent<NavMeshSource>(glm::vec3(0), glm::vec3(20, 4, 40), false);
    }
    NavMeshService& nav() { return rt.service<NavMeshService>(); }
    NavMeshAgent& agent(const char* name, glm::vec3 at)
    {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            rt.frame(kFrame);
    }
};

// Mesh heights sit up to a voxel above the ground, so positions are compared on the ground plane.
float flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// Height is ignored, and a point exactly on a face counts as outside.
bool insideBlock(glm::vec3 p) { return std::abs(p.x) < 10.0f && std::abs(p.z) < 20.0f; }

// An empty path or a single point has length 0, since the loop starts at the second point.
float pathLength(const std::vector<glm::vec3>& path)
{
    float d = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        d += glm::distance(path[i - 1], path[i]);
    return d;
}

} // namespace

TEST(NavMesh, QueriesSeeTheObstacle)
{
    Field f;
    auto path = f.nav().findPath({-20, 0, 0}, {20, 0, 0});
    // A straight path has two points, so a third means at least one corner.
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.front().x, -20.0f, 0.5f);
    EXPECT_NEAR(path.back().x, 20.0f, 0.5f);
    // Around the block's end at |z| = 20, so at least 2 * sqrt(10^2 + 20^2) long.
    EXPECT_GT(pathLength(path), 44.0f);
    // Midpoints are tested because both ends of a segment can lie outside while it cuts through
    // the block.
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_FALSE(insideBlock((path[i - 1] + path[i]) * 0.5f)) << "segment " << i;

    NavMeshHit ray = f.nav().raycast({-20, 0, 0}, {20, 0, 0});
    EXPECT_TRUE(ray.hit);
    // The block's face is at x = -10 and the walkable mesh ends about 0.5 before it. The normal
    // points back towards the start of the ray.
    EXPECT_NEAR(ray.position.x, -10.5f, 0.4f);
    EXPECT_NEAR(ray.normal.x, -1.0f, 0.05f);
    // At z = 25 the ray passes clear of the block, which ends at 20.
    EXPECT_FALSE(f.nav().raycast({-20, 0, 25}, {20, 0, 25}).hit);

    // This point is 1 m inside the block's face, so open ground lies within the 3 m search.
    NavMeshHit inside = f.nav().samplePosition({-9, 0, 0}, 3.0f);
    ASSERT_TRUE(inside.hit);
    EXPECT_LT(inside.position.x, -10.0f);
    EXPECT_FALSE(f.nav().samplePosition({0, 0, 0}, 3.0f).hit) << "block centre is 10 m from any ground";
    EXPECT_FALSE(f.nav().samplePosition({0, 0, 80}, 5.0f).hit) << "off the ground";
}

TEST(NavMesh, RemovedObstaclePatchesItsTilesAndCachesRebuilds)
{
    // The cache is shared by every runtime in the process, and other tests build this same field.
    // Without clearing it the first build could come from there.
    NavMeshService::clearCache();
    Field f;
    ASSERT_TRUE(f.nav().build());
    // Kept as a copy, because lastBuild() describes later builds once the block is switched.
    const NavMeshBuildStats first = f.nav().lastBuild();
    EXPECT_FALSE(first.fromCache);
    EXPECT_GT(f.nav().findPath({-20, 0, 0}, {20, 0, 0}).size(), 2u);

    f.block.setActive(false);
    auto open = f.nav().findPath({-20, 0, 0}, {20, 0, 0});
    EXPECT_EQ(open.size(), 2u) << "straight through where the block was";
    EXPECT_GT(f.nav().lastBuild().rebuiltTiles, 0);
    // Fewer tiles than the whole mesh has: only part of it was built again.
    EXPECT_LT(f.nav().lastBuild().rebuiltTiles, first.tiles);

    f.block.setActive(true);
    EXPECT_GT(f.nav().findPath({-20, 0, 0}, {20, 0, 0}).size(), 2u);

    // Same geometry in another runtime: the mesh comes from the cache with the same polygons.
    Field again;
    ASSERT_TRUE(again.nav().build());
    EXPECT_TRUE(again.nav().lastBuild().fromCache);
    EXPECT_EQ(again.nav().lastBuild().polygons, first.polygons);
    EXPECT_EQ(again.nav().lastBuild().inputHash, first.inputHash);
}

// The same sample asked again gives the same answer, and a patched mesh a new one.
TEST(NavMesh, ASampleAskedAgainFollowsTheMeshAsItIsPatched)
{
    Field f;
    const glm::vec3 centre{0, 0, 0}; // under the block, 10 m from the ground beside it
    for (int ask = 0; ask < 2; ++ask)
        EXPECT_FALSE(f.nav().samplePosition(centre, 3.0f).hit) << "asked " << ask + 1 << " times";
    f.block.setActive(false);
    for (int ask = 0; ask < 2; ++ask) {
        NavMeshHit open = f.nav().samplePosition(centre, 3.0f);
        ASSERT_TRUE(open.hit) << "the ground where the block stood, asked " << ask + 1 << " times";
        EXPECT_LT(flat(open.position, centre), 0.5f);
    }
    f.block.setActive(true);
    // The hits found on open ground must not be given out again now.
    EXPECT_FALSE(f.nav().samplePosition(centre, 3.0f).hit) << "the block is back";
}

TEST(NavMeshAgent, WalksAroundTheObstacleAndStopsWithinStoppingDistance)
{
    Field f;
    NavMeshAgent& a = f.agent("Walker", {-20, 0, 0});
    a.stoppingDistance = 1.0f;
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({20, 0, 0}));
    f.run(2);
    EXPECT_TRUE(a.hasPath());
    float last = a.remainingDistance();
    // The straight distance is 40 and the way round at least 44.7; 42 leaves room for what two
    // frames have already walked.
    EXPECT_GT(last, 42.0f) << "measured along the path, not straight";
    bool reached = false;
    glm::vec3 heading(0.0f);
    // At most 40 s of game time, ending as soon as the agent arrives.
    for (int i = 0; i < 60 * 40 && !reached; ++i) {
        f.run(1);
        glm::vec3 p = a.transform().position();
        // The direction is kept only at a real walking speed: near a stop it means little, and
        // normalising a zero vector gives no usable numbers.
        if (glm::length(a.velocity()) > 1.0f)
            heading = glm::normalize(a.velocity());
        ASSERT_FALSE(insideBlock(p)) << "frame " << i;
        // Checked every 30 frames, so that half a second of walking lies between two readings.
        if (i % 30 == 29 && a.hasPath()) {
            EXPECT_LT(a.remainingDistance(), last);
            last = a.remainingDistance();
        }
        // Having no path is not enough, since a new one may still be pending.
        reached = !a.hasPath() && !a.pathPending();
    }
    ASSERT_TRUE(reached);
    glm::vec3 end = a.transform().position();
    f.run(60);
    EXPECT_LE(flat(end, glm::vec3(20, 0, 0)), 1.05f);
    EXPECT_GT(flat(end, glm::vec3(20, 0, 0)), 0.5f) << "stops at the stopping distance, not on the point";
    EXPECT_LT(glm::distance(end, a.transform().position()), 0.05f) << "stays stopped";
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_GT(glm::dot(a.transform().forward(), heading), 0.95f) << "faces the way it walked";
}

TEST(NavMeshAgent, CrossingAgentsKeepApart)
{
    Field f;
    NavMeshAgent& a = f.agent("A", {15, 0, 30});
    // The 0.2 offset keeps the meeting from being exactly head-on. Both walk near z = 30, well
    // clear of the block.
    NavMeshAgent& b = f.agent("B", {35, 0, 30.2f});
    a.setDestination({35, 0, 30});
    b.setDestination({15, 0, 30});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 15; ++i) {
        f.run(1);
        closest = std::min(closest, glm::distance(a.transform().position(), b.transform().position()));
    }
    // Distances are between centres, so touching agents are the sum of their radii apart; a tenth
    // of that is allowed as overlap.
    EXPECT_GT(closest, 0.9f * (a.radius + b.radius));
    EXPECT_LT(flat(a.transform().position(), glm::vec3(35, 0, 30)), 1.0f);
    EXPECT_LT(flat(b.transform().position(), glm::vec3(15, 0, 30)), 1.0f);
}

TEST(NavMeshAgent, NothingMovesInStoppedTimeOrWhenDisabled)
{
    Field f;
    NavMeshAgent& moving = f.agent("Moving", {-20, 0, 30});
    NavMeshAgent& idle = f.agent("Disabled", {-20, 0, 35});
    moving.setDestination({20, 0, 30});
    idle.setDestination({20, 0, 35});
    const glm::vec3 m0 = moving.transform().position(), i0 = idle.transform().position();

    // Frames still run at scale 0 but no game time passes, so the positions must be exactly equal,
    // not just close.
    f.rt.time().setTimeScale(0.0f);
    f.run(120);
    EXPECT_EQ(moving.transform().position(), m0);
    EXPECT_EQ(idle.transform().position(), i0);

    f.rt.time().setTimeScale(1.0f);
    idle.setEnabled(false);
    f.run(120);
    EXPECT_GT(moving.transform().position().x, m0.x + 3.0f);
    EXPECT_EQ(idle.transform().position(), i0);
    // Disabling takes the agent off the mesh as well as stopping it.
    EXPECT_FALSE(idle.isOnNavMesh());

    // Enabled again, it picks up its destination.
    idle.setEnabled(true);
    f.run(120);
    EXPECT_GT(idle.transform().position().x, i0.x + 3.0f);
}

TEST(NavMeshAgent, WarpAndStopHoldTheAgent)
{
    Field f;
    NavMeshAgent& a = f.agent("A", {-20, 0, 30});
    a.setDestination({20, 0, 30});
    f.run(30);
    ASSERT_TRUE(a.warp({-30, 0, -30}));
    // The warp drops the old path, so the frames that follow must not carry the agent back towards
    // its earlier destination.
    EXPECT_FALSE(a.hasPath());
    f.run(30);
    EXPECT_LT(flat(a.transform().position(), glm::vec3(-30, 0, -30)), 0.1f);

    a.setDestination({-30, 0, 30});
    // Stopping holds the agent but keeps its destination: clearing the flag is enough to set it
    // walking, without a second setDestination().
    a.isStopped = true;
    f.run(60);
    EXPECT_LT(flat(a.transform().position(), glm::vec3(-30, 0, -30)), 0.1f);
    a.isStopped = false;
    f.run(60);
    // More than 1.5 m from the start at z = -30, within one second.
    EXPECT_GT(a.transform().position().z, -28.5f);
}
