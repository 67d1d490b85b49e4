// The log folds runs of one line in its file and keeps every line in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace {

// Drives a log through a real file in the temp directory and compares what reaches the disk with
// what the log counted. Each test clears its path, opens the log on it with echo off, writes
// lines, then reads the file back as whole lines. Two of the tests let the log go out of scope
// before reading, since closing it finishes the file; the fold window test reads while it is still
// open.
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
        // The count goes by text and ignores the level: 120 info lines plus the one error make
        // 121.
        EXPECT_EQ(log.count("PlayerHitted"), 121u);
        EXPECT_EQ(log.count("Activate"), 2u);
    } // the run still open is written when the log closes
    // The first line of a run is written as it stands and the suffix counts only the repeats after
    // it, so 120 equal lines give one plain line and x119.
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
        // The log is still open here, so each line must already be on disk when its window closes.
        EXPECT_EQ(fileLines(path), (std::vector<std::string>{"[info] PlayerHitted", "[info] PlayerHitted (x1)",
                                                             "[info] PlayerHitted (x1)"}));
    }
    std::filesystem::remove(path);
}

TEST(Log, TheFileRotatesAtItsCapAndKeepsAFewOldOnes)
{
    const auto path = freshFile("colossus_log_rotate_test.log");
    auto old = [&](int n) {
        return path.parent_path() / (path.stem().string() + "." + std::to_string(n) + path.extension().string());
    };
    // Leftovers of an earlier run would satisfy the checks for files 1 and 2, or fail the one for
    // 3.
    for (int n = 1; n <= 3; ++n)
        std::filesystem::remove(old(n));
    {
        engine::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(path, 4096, 2));
        // About 59 KB in all, some fourteen times the 4096-byte cap, so the oldest files must be
        // dropped along the way.
        for (int i = 0; i < 2000; ++i)
            log.info("Enemy is Targeted " + std::to_string(i)); // all different: nothing folds
        log.info("the newest line");
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
    EXPECT_TRUE(std::filesystem::exists(old(1)));
    EXPECT_TRUE(std::filesystem::exists(old(2)));
    EXPECT_FALSE(std::filesystem::exists(old(3))) << "only two old files are kept";
    EXPECT_EQ(fileLines(path).back(), "[info] the newest line");
    for (int n = 1; n <= 2; ++n)
        std::filesystem::remove(old(n));
    std::filesystem::remove(path);
}
