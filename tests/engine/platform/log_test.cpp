// The log folds runs of one line in its file and keeps every line in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace {

// A file that can't be opened gives an empty list, so a log that was never written shows up as a
// mismatch against the expected lines. A last line without a newline is still returned.
std::vector<std::string> fileLines(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Only a path is returned; nothing is created. Removing a file that isn't there is no error, so a
// first run and a run after an aborted one start alike.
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
        // The first of the 120 is written as it is and the other 119 wait as a pending run, which
        // the error line below ends, giving "(x119)".
        for (int i = 0; i < 120; ++i)
            log.info("PlayerHitted");
        log.error("PlayerHitted"); // another level is another line
        log.info("Activate");
        log.info("Activate");
        // Memory counts by text alone, whatever the level: 120 info lines plus 1 error make 121,
        // though the file keeps the two levels apart.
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
        // Read while the log is still open, so each closed window must already have reached the
        // file without help from the destructor. Three calls give one plain line and two "(x1)"
        // lines.
        EXPECT_EQ(fileLines(path), (std::vector<std::string>{"[info] PlayerHitted", "[info] PlayerHitted (x1)",
                                                             "[info] PlayerHitted (x1)"}));
    }
    std::filesystem::remove(path);
}

TEST(Log, TheFileRotatesAtItsCapAndKeepsAFewOldOnes)
{
    const auto path = freshFile("colossus_log_rotate_test.log");
    // The number goes between stem and extension: old(1) is colossus_log_rotate_test.1.log, beside
    // the live file.
    auto old = [&](int n) {
        return path.parent_path() / (path.stem().string() + "." + std::to_string(n) + path.extension().string());
    };
    // freshFile clears only the live file. A leftover old(1) or old(2) would pass the checks below
    // without any rotation, and a leftover old(3) would fail them.
    for (int n = 1; n <= 3; ++n)
        std::filesystem::remove(old(n));
    {
        engine::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(path, 4096, 2));
        // With its "[info] " tag and newline each line takes 27 to 30 bytes, about 58,900 in all.
        // That is far more than the 12,288 that three files of 4096 hold, so the oldest lines have
        // to be dropped.
        for (int i = 0; i < 2000; ++i)
            log.info("Enemy is Targeted " + std::to_string(i)); // all different: nothing folds
        log.info("the newest line");
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
    EXPECT_TRUE(std::filesystem::exists(old(1)));
    EXPECT_TRUE(std::filesystem::exists(old(2)));
    EXPECT_FALSE(std::filesystem::exists(old(3))) << "only two old files are kept";
    // Whenever the last rotation fell, the newest line belongs in the live file, not in a numbered
    // one.
    EXPECT_EQ(fileLines(path).back(), "[info] the newest line");
    for (int n = 1; n <= 2; ++n)
        std::filesystem::remove(old(n));
    std::filesystem::remove(path);
}

// Lines that come round in a cycle (several components failing in turn every frame) fold like a single one
// repeated; a cycle broken part way writes out what it held, and a line that only looks back once stays.
TEST(Log, CyclesOfSeveralLinesFoldToo)
{
    // One input sequence and the whole file it must leave once the log has closed.
    struct Case {
        const char* name;
        std::vector<std::pair<bool, std::string>> written; // error?, text
        std::vector<std::string> file;
    };
    auto times = [](std::vector<std::pair<bool, std::string>> cycle, int n) {
        std::vector<std::pair<bool, std::string>> out;
        for (int i = 0; i < n; ++i)
            out.insert(out.end(), cycle.begin(), cycle.end());
        return out;
    };
    // Takes its first list by value and appends to that copy, so calls can nest as in the second
    // case.
    auto join = [](std::vector<std::pair<bool, std::string>> a, std::vector<std::pair<bool, std::string>> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::pair<bool, std::string> gunner{true, "MissingObject in EnemyFiringScript.Update"},
        marker{true, "MissingObject in DISTANCECALCULATION.Update"}, hit{false, "PlayerHitted"},
        win{false, "Level Win"};
    // The summary counts the cycles after the first, which is written in full: 300 rounds give
    // x299. In the second case 40 rounds give x39, and the gunner and marker of round 41 are held
    // until "Level Win" breaks the cycle; they are then written plainly, after the summary and
    // before the line that broke it.
    const Case cases[] = {
        {"two errors in turn",
         times({gunner, marker}, 300),
         {"[error] MissingObject in EnemyFiringScript.Update", "[error] MissingObject in DISTANCECALCULATION.Update",
          "[error] (last 2 lines repeated x299)"}},
        {"three lines, the last cycle cut short",
         join(join(times({gunner, marker, hit}, 40), {gunner, marker}), {win}),
         {"[error] MissingObject in EnemyFiringScript.Update", "[error] MissingObject in DISTANCECALCULATION.Update",
          "[info] PlayerHitted", "[error] (last 3 lines repeated x39)",
          "[error] MissingObject in EnemyFiringScript.Update", "[error] MissingObject in DISTANCECALCULATION.Update",
          "[info] Level Win"}},
        {"a line seen again once is no cycle",
         {gunner, marker, hit, gunner, win},
         {"[error] MissingObject in EnemyFiringScript.Update", "[error] MissingObject in DISTANCECALCULATION.Update",
          "[info] PlayerHitted", "[error] MissingObject in EnemyFiringScript.Update", "[info] Level Win"}},
        {"one line repeated, then two in turn",
         join(times({hit}, 50), times({gunner, marker}, 3)),
         {"[info] PlayerHitted", "[info] PlayerHitted (x49)", "[error] MissingObject in EnemyFiringScript.Update",
          "[error] MissingObject in DISTANCECALCULATION.Update", "[error] (last 2 lines repeated x2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = freshFile("colossus_log_cycle_test.log");
        // Counted apart from the log, for comparison with its memory: 300, 41, 2 and 3 for the
        // four cases, however few of those lines reach the file.
        size_t gunnerLines = 0;
        {
            engine::Log log;
            log.setEcho(false);
            ASSERT_TRUE(log.openFile(path));
            for (const auto& [error, text] : c.written) {
                if (error)
                    log.error(text);
                else
                    log.info(text);
                gunnerLines += text == gunner.second;
            }
            EXPECT_EQ(log.count(gunner.second), gunnerLines) << "memory keeps every line";
        }
        // Compared only after the inner scope has closed the log, because a cycle still running at
        // the end, as in the first and last cases, gets its summary line then.
        EXPECT_EQ(fileLines(path), c.file);
        std::filesystem::remove(path);
    }
}
