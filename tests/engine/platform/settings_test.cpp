// Stored settings: values survive a restart; a damaged file is kept aside and reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Checks the settings store against real database files, mostly by opening a second store on the
// same path and reading what the first one wrote. Each test works in its own directory, named with
// the process id and emptied first, so no stored value or concurrent run can leak in. The log
// passed to the store doubles as a check: it stays empty in ordinary use and gets one error when a
// file is damaged.
fs::path freshDir(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
} // namespace

TEST(Settings, AbsentIsZeroAndValuesSurviveARestart)
{
    fs::path dir = freshDir("settings");
    Log log;
    log.setEcho(false);
    {
        Settings s(dir / "settings.db", log);
        EXPECT_EQ(s.getInt("CurrentCash"), 0);
        EXPECT_FALSE(s.hasKey("CurrentCash"));
        EXPECT_TRUE(s.setInt("CurrentCash", 100));
        EXPECT_TRUE(s.setInt("LevelsUnlocked", -7));
        EXPECT_TRUE(s.setInt("CurrentCash", 2147483647));
        // Keys are data, never SQL.
        EXPECT_TRUE(s.setInt("x'); DROP TABLE settings; --", 1));
    }
    // The first store is closed by now, so these values can only come from the file.
    Settings again(dir / "settings.db", log);
    EXPECT_EQ(again.getInt("CurrentCash"), 2147483647);
    EXPECT_EQ(again.getInt("LevelsUnlocked"), -7);
    EXPECT_EQ(again.getInt("x'); DROP TABLE settings; --"), 1);
    // CurrentCash was written twice but is one key, which with LevelsUnlocked and the quoted one
    // makes three.
    EXPECT_EQ(again.all().size(), 3u);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Settings, DamagedFileIsMovedAsideAndReported)
{
    // The first content has no SQLite header at all; the second starts with the genuine 16-byte
    // one and goes wrong after it. The explicit length of 24 keeps the zero byte inside the
    // literal, where a plain conversion would stop after 15 characters.
    for (std::string content : {std::string("this is not a database at all, just text"),
                                std::string("SQLite format 3\0garbage", 24) + std::string(4000, '\x7f')}) {
        fs::path dir = freshDir("damaged");
        fs::path file = dir / "settings.db";
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the store opens it.
        std::ofstream(file, std::ios::binary) << content;
        Log log;
        log.setEcho(false);
        Settings s(file, log);
        ASSERT_FALSE(s.setAside().empty());
        EXPECT_TRUE(fs::exists(s.setAside()));
        std::ifstream kept(s.setAside(), std::ios::binary);
        std::string back((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(back, content);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(s.getInt("CurrentCash"), 0);
        // A fresh store must have taken the damaged file's place under the same name, or the value
        // would not be there on reopening.
        EXPECT_TRUE(s.setInt("CurrentCash", 5));
        Settings reopened(file, log);
        EXPECT_EQ(reopened.getInt("CurrentCash"), 5);
    }
}

// Values are remembered once read: each later write must still show, at once and in the file.
TEST(Settings, AReadKeyShowsEachLaterWriteAndTheFileHoldsIt)
{
    fs::path dir = freshDir("remembered");
    Log log;
    log.setEcho(false);
    Settings s(dir / "settings.db", log);
    EXPECT_EQ(s.getInt("Sensitivity"), 0);
    EXPECT_FALSE(s.hasKey("Sensitivity"));
    int32_t before = 0;
    // Zero is among the values because a stored 0 reads like an absent key; only hasKey tells them
    // apart.
    for (int32_t value : {40, 41, 0, -3}) {
        EXPECT_EQ(s.getInt("Sensitivity"), before);
        EXPECT_TRUE(s.setInt("Sensitivity", value));
        EXPECT_EQ(s.getInt("Sensitivity"), value);
        EXPECT_TRUE(s.hasKey("Sensitivity"));
        Settings reopened(dir / "settings.db", log);
        EXPECT_EQ(reopened.getInt("Sensitivity"), value);
        before = value;
    }
    EXPECT_TRUE(log.lines().empty());
}

// The browser copies the store's file to lasting storage when told of a write: by then the value must
// be in the file, readable by anyone who opens it.
TEST(Settings, EachWriteIsToldOnceItIsInTheFile)
{
    fs::path dir = freshDir("settings-written");
    Log log;
    log.setEcho(false);
    Settings s(dir / "settings.db", log);
    std::vector<int32_t> seenInFile;
    // Reads through a store of its own, as `s` could answer from memory. A notice given ahead of
    // the write would record 0 and 1 instead of 1 and 2.
    s.onWritten([&] {
        Settings reader(dir / "settings.db", log);
        seenInFile.push_back(reader.getInt("disclaimerdone"));
    });
    EXPECT_TRUE(s.setInt("disclaimerdone", 1));
    EXPECT_TRUE(s.setInt("disclaimerdone", 2));
    EXPECT_EQ(seenInFile, (std::vector<int32_t>{1, 2}));
}
