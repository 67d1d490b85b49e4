// The log folds runs of one line in its file and keeps every line in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace {

std::vector<std::string> fileLines(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::filesystem::path freshFile(const char* name)
{
    auto p = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(p);
    return p;
}

} // namespace

TEST(Log, RepeatsAreFoldedInTheFileButCountedInMemory)
{
    const auto path = freshFile("colossus_log_fold_test.log");
    {
        engine::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(path));
        log.info("Level Win");
        for (int i = 0; i < 120; ++i)
            log.info("PlayerHitted");
        log.error("PlayerHitted"); // another level is another line
        log.info("Activate");
        log.info("Activate");
        EXPECT_EQ(log.count("PlayerHitted"), 121u);
        EXPECT_EQ(log.count("Activate"), 2u);
    } // the run still open is written when the log closes
    EXPECT_EQ(fileLines(path), (std::vector<std::string>{"[info] Level Win", "[info] PlayerHitted",
                                                         "[info] PlayerHitted (x119)", "[error] PlayerHitted",
                                                         "[info] Activate", "[info] Activate (x1)"}));
    std::filesystem::remove(path);
}

TEST(Log, ALongRunIsWrittenOutEachFoldWindow)
{
    const auto path = freshFile("colossus_log_window_test.log");
    {
        engine::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(path));
        log.setFoldWindow(std::chrono::steady_clock::duration::zero()); // every repeat closes a window
        for (int i = 0; i < 3; ++i)
            log.info("PlayerHitted");
        EXPECT_EQ(fileLines(path), (std::vector<std::string>{"[info] PlayerHitted", "[info] PlayerHitted (x1)",
                                                             "[info] PlayerHitted (x1)"}));
    }
    std::filesystem::remove(path);
}
