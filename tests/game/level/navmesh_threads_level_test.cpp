// The level's navigation mesh does not depend on how many threads build it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/navigation/NavMeshService.h"
#include "tests/support/GameFixture.h"

using engine::NavMeshService;
namespace fs = std::filesystem;

// The mesh file written by a cold start of level 2 on that many build threads.
static std::string meshBuiltOn(int threads)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-navthreads-" + std::to_string(::getpid()) + "-" + std::to_string(threads));
    fs::remove_all(dir);
    NavMeshService::clearCache();
    {
        testing_support::GameFixture game("record", dir);
        auto& nav = game.runtime().service<NavMeshService>();
        engine::NavMeshSettings s = nav.settings();
        s.threads = threads;
        nav.setSettings(s);
        game.playLevel(2);
        EXPECT_FALSE(nav.lastBuild().fromCache);
        EXPECT_GT(nav.lastBuild().tiles, 1);
    }
    std::ifstream in(dir / "navmesh.cache", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove_all(dir);
    return bytes;
}

TEST(NavMeshBuild, TheLevelsMeshIsTheSameOnOneThreadOrMany)
{
    const std::string one = meshBuiltOn(1);
    ASSERT_FALSE(one.empty());
    for (int threads : {2, 5}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(meshBuiltOn(threads) == one) << "the mesh file differs";
    }
}
