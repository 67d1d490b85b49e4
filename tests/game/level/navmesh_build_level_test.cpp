// The level's navigation mesh as the gameplay scene builds it: the same however many threads build it
// and whether it comes in at once or tile by tile, and the level plays the same with the file or without.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshService.h"
#include "tests/support/GameFixture.h"

using engine::NavMeshService;
namespace fs = std::filesystem;

namespace {

fs::path freshDir(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-navbuild-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

std::string readAll(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Way {
    int threads;
    int tilesPerFrame; // 0: all at once
};

// The mesh file written by a cold start of level 2 built that way, played until the mesh is whole.
std::string meshBuilt(Way way)
{
    fs::path dir = freshDir(std::to_string(way.threads) + "-" + std::to_string(way.tilesPerFrame));
    NavMeshService::clearCache();
    {
        testing_support::GameFixture game("record", dir);
        auto& nav = game.runtime().service<NavMeshService>();
        engine::NavMeshSettings s = nav.settings();
        s.threads = way.threads;
        nav.setSettings(s);
        game.playLevel(2);
        s = nav.settings();
        s.tilesPerFrame = way.tilesPerFrame; // over the scene's own choice, from the next build on
        nav.setSettings(s);
        NavMeshService::clearCache();
        nav.build();
        EXPECT_FALSE(nav.lastBuild().fromCache);
        EXPECT_EQ(nav.lastBuild().pendingTiles > 0, way.tilesPerFrame > 0);
        for (int i = 0; i < 600 && nav.lastBuild().pendingTiles > 0; ++i)
            game.frame();
        EXPECT_EQ(nav.lastBuild().pendingTiles, 0);
        EXPECT_GT(nav.lastBuild().tiles, 1);
    }
    std::string bytes = readAll(dir / "navmesh.cache");
    fs::remove_all(dir);
    return bytes;
}

// Where every agent of the level stands after `frames` frames of level 3.
std::vector<glm::vec3> agentsAfter(const fs::path& dir, int frames, int* pendingAtStart)
{
    NavMeshService::clearCache();
    testing_support::GameFixture game("record", dir);
    game.playLevel(3);
    *pendingAtStart = game.runtime().service<NavMeshService>().lastBuild().pendingTiles;
    game.frame(frames);
    std::vector<glm::vec3> out;
    for (auto* a : game.runtime().findObjectsOfType<engine::NavMeshAgent>())
        out.push_back(a->transform().position());
    return out;
}

} // namespace

TEST(NavMeshBuild, TheLevelsMeshIsTheSameHoweverItIsBuilt)
{
    const std::string whole = meshBuilt({1, 0});
    ASSERT_FALSE(whole.empty());
    for (Way way : {Way{2, 0}, Way{5, 0}, Way{1, 8}, Way{3, 5}}) {
        SCOPED_TRACE(testing::Message() << way.threads << " threads, " << way.tilesPerFrame << " tiles a frame");
        EXPECT_TRUE(meshBuilt(way) == whole) << "the mesh file differs";
    }
}

// The first start builds the mesh over its first frames, the next reads it from the file: agents must
// not see the difference.
TEST(NavMeshBuild, ALevelPlaysTheSameWithTheMeshFileOrWithout)
{
    fs::path dir = freshDir("plays");
    int pendingCold = 0, pendingWarm = 0;
    const auto cold = agentsAfter(dir, 120, &pendingCold);
    ASSERT_TRUE(fs::exists(dir / "navmesh.cache"));
    const auto warm = agentsAfter(dir, 120, &pendingWarm);
    EXPECT_GT(pendingCold, 0) << "the level's first frame builds only part of the mesh";
    EXPECT_EQ(pendingWarm, pendingCold) << "and the file's tiles come in on the same frames";
    ASSERT_FALSE(cold.empty());
    EXPECT_EQ(warm, cold);
    fs::remove_all(dir);
}
