// Every input kept in the fuzz corpus, crashes found once among them, goes through its entry point again.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/BuildPaths.h"

namespace {

// Pairs a corpus folder with the entry point that replays its files, so a new target needs only a
// folder and a row in the table.
struct Target {
    const char* folder;
    int (*entry)(const uint8_t*, size_t);
};

} // namespace

TEST(FuzzCorpus, EveryKeptInputRunsThroughItsTargetWithoutACrash)
{
    const Target targets[] = {
        {"driver", fuzz::driverRequest}, {"settings", fuzz::settingsFile}, {"host_callback", fuzz::hostCallback},
        {"navmesh_cache", fuzz::navMeshCache}};
    for (const Target& t : targets) {
        const auto dir = std::filesystem::path(testing_support::sourceDir()) / "tests/fuzz/corpus" / t.folder;
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // An empty file gives a size of 0, which the entry points must accept.
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            // The result is ignored because a skipped input is fine; a trap ends the whole test
            // process.
            t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++files;
        }
        // Without this count an empty folder would pass with nothing replayed.
        EXPECT_GT(files, 0u) << t.folder << " has no seed inputs";
    }
}
