// Starting a level again reads its navigation mesh from the data folder instead of building it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/navigation/NavMeshService.h"
#include "tests/support/GameFixture.h"

using engine::NavMeshService;
namespace fs = std::filesystem;

// The gameplay scene as the game builds it: a second start of a level reads its mesh from the folder.
TEST(NavMeshCache, ALevelStartedAgainReadsItsMeshFromTheDataFolder)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-navcache-level-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    NavMeshService::clearCache();
    int tiles = 0;
    {
        testing_support::GameFixture game("record", dir);
        game.playLevel(3);
        const auto& s = game.runtime().service<NavMeshService>().lastBuild();
        EXPECT_FALSE(s.fromCache);
        tiles = s.tiles;
    }
    NavMeshService::clearCache();
    testing_support::GameFixture again("record", dir);
    again.playLevel(3);
    const auto& s = again.runtime().service<NavMeshService>().lastBuild();
    EXPECT_TRUE(s.fromCache);
    EXPECT_EQ(s.tiles, tiles);
    EXPECT_GT(tiles, 0);
}

