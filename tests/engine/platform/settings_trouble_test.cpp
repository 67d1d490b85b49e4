// A settings store in trouble: held by another program, holding odd values, or in a folder that cannot
// keep it. Only real damage sets a store aside; everything else is said once and loses nothing stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "tests/support/StoreTroubles.h"

using namespace engine;
using testing_support::SmallDisk;
using testing_support::SqliteShell;
namespace fs = std::filesystem;

namespace {

// Only the lock test passes this as the third Settings argument; the other stores are opened with
// the default.
constexpr std::chrono::milliseconds kShortWait{100};

// Gives an empty folder on each call. The process id keeps parallel runs apart, and the removal
// clears what an earlier call with the same name left, so loops can ask for "busy" or "odd" again
// and start from nothing.
fs::path freshDir(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-trouble-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Writes the two values that later checks look for, 1500 and 7. The store is a local, so it is
// closed on return, before a caller locks the file or remounts the disk. A failed ASSERT leaves
// only this helper; the calling test still goes on.
void storeProgress(const fs::path& file, Log& log)
{
    Settings s(file, log);
    ASSERT_TRUE(s.setInt("CurrentCash", 1500));
    ASSERT_TRUE(s.setInt("LevelsUnlocked", 7));
}

std::vector<std::string> filesIn(const fs::path& dir)
{
    // Directory iteration has no set order, so the names are sorted to compare equal with a
    // literal list. Subfolders are listed by name but not entered.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

size_t errors(const Log& log)
{
    size_t n = 0;
    for (const auto& l : log.lines())
        n += l.level == LogLevel::Error ? 1 : 0;
    return n;
}

} // namespace

TEST(SettingsTrouble, AStoreHeldByAnotherProgramIsWaitedForThenReadAndNeverSetAside)
{
    if (!testing_support::haveSqliteShell())
        GTEST_SKIP() << "needs the sqlite3 shell as the other program";
    // Each lock runs against a new store that already has its table, which the INSERT in the first
    // case needs.
    struct Case {
        const char* lock;
        bool readable; // a writer still lets others read; an exclusive lock does not
    };
    for (Case c : {Case{"BEGIN IMMEDIATE; INSERT INTO settings VALUES ('denglu', 1);", true},
                   Case{"BEGIN EXCLUSIVE;", false}}) {
        SCOPED_TRACE(c.lock);
        fs::path dir = freshDir("busy");
        fs::path file = dir / "settings.db";
        Log log;
        log.setEcho(false);
        storeProgress(file, log);
        {
            // Declared before the store under test, so it is destroyed after it, and the lock is
            // in place before that store opens.
            SqliteShell other(file);
            other.run(c.lock);
            Settings s(file, log, kShortWait);
            // Being locked is not damage: the file keeps its name, and only saving is given up.
            EXPECT_TRUE(s.setAside().empty());
            EXPECT_FALSE(s.saving());
            EXPECT_NE(s.problem().find("is in use by another program"), std::string::npos) << s.problem();
            // When nothing can be read, a key reads as 0, the same as a key that was never stored.
            EXPECT_EQ(s.getInt("CurrentCash"), c.readable ? 1500 : 0);
            EXPECT_EQ(s.getInt("LevelsUnlocked"), c.readable ? 7 : 0);
            EXPECT_EQ(s.getInt("denglu"), 0) << "the other program's open transaction is not ours to see";
            // The run goes on in memory; the file is not written.
            EXPECT_TRUE(s.setInt("CurrentCash", 5));
            // The write reports success although saving() is false, because it only has to reach
            // memory. The 5 must be gone when the store is opened again below.
            EXPECT_EQ(s.getInt("CurrentCash"), 5);
            EXPECT_EQ(errors(log), 1u);
            EXPECT_TRUE(log.contains(s.problem()));
            other.run("ROLLBACK;");
        }
        // An exact list, so neither a set-aside copy nor a leftover journal may lie beside the
        // store.
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"settings.db"});
        // Drops the lines about the lock, so the empty log expected below speaks for the second
        // opening alone.
        log.clear();
        Settings after(file, log);
        EXPECT_TRUE(after.saving());
        EXPECT_EQ(after.getInt("CurrentCash"), 1500);
        EXPECT_EQ(after.getInt("LevelsUnlocked"), 7);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(SettingsTrouble, OddStoredValuesAreClampedOrZeroAndToldOncePerKey)
{
    if (!testing_support::haveSqliteShell())
        GTEST_SKIP() << "needs the sqlite3 shell to write what the game never would";
    // The stored text is spliced into SQL as it stands, so its own quotes decide the type: bare
    // digits are a number, '...' is text and x'...' is binary. A null told means that the value is
    // fine and nothing may be logged.
    struct Case {
        const char* stored;
        int32_t read;
        const char* told; // part of the one log line
    };
    const Case cases[] = {
        {"5000000000", 2147483647, "holds 5000000000, beyond a 32-bit whole number; read as 2147483647"},
        {"-5000000000", -2147483648, "holds -5000000000, beyond a 32-bit whole number; read as -2147483648"},
        {"'lots'", 0, "holds 'lots', not a whole number; read as 0"},
        {"12.75", 12, "holds '12.75', not a whole number; read as 12"},
        {"x'00ff'", 0, "holds 2 bytes of binary data, not a whole number; read as 0"},
        {"2147483647", 2147483647, nullptr},
        {"'300'", 300, nullptr}, // the column's affinity stores it as the number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fs::path file = freshDir("odd") / "settings.db";
        Log log;
        log.setEcho(false);
        { Settings(file, log).setInt("CurrentCash", 1); }
        // UPDATE changes only a row that exists, which is why the key is first stored as 1 through
        // Settings.
        SqliteShell(file).run(std::string("UPDATE settings SET value = ") + c.stored + " WHERE key = 'CurrentCash';");
        Settings s(file, log);
        // Read twice here and once more through all(): every way of reading gives the same number,
        // and the log must still hold a single line afterwards.
        EXPECT_EQ(s.getInt("CurrentCash"), c.read);
        EXPECT_EQ(s.getInt("CurrentCash"), c.read);
        EXPECT_EQ(s.all(), (std::vector<std::pair<std::string, int32_t>>{{"CurrentCash", c.read}}));
        if (!c.told) {
            EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
            continue;
        }
        // An ASSERT, because the lines below index the first entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("Settings: stored CurrentCash " + std::string(c.told)), std::string::npos)
            << log.lines()[0].text;
    }
}

TEST(SettingsTrouble, AFolderThatCannotHoldTheStoreSaysWhyAndPlaysOnInMemory)
{
    fs::path base = freshDir("folders");
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before any store is tried.
    std::ofstream(base / "plain-file") << "not a folder";
    struct Case {
        fs::path file;
        const char* told;
    };
    // The plain file stands first as the direct parent, then one level higher. In the last case
    // each 200-character name is within the usual 255-byte limit, but the three together pass 600,
    // so the path as a whole is what fails.
    const Case cases[] = {
        {base / "plain-file" / "settings.db", "plain-file cannot be used: it is a file, not a folder"},
        {base / "plain-file" / "deeper" / "settings.db", "plain-file is a file, not a folder"},
        {base / std::string(200, 'd') / std::string(200, 'e') / std::string(200, 'f') / "settings.db",
         "path is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Log log;
        log.setEcho(false);
        Settings s(c.file, log);
        EXPECT_FALSE(s.saving());
        EXPECT_NE(s.problem().find(c.told), std::string::npos) << s.problem();
        EXPECT_NE(s.problem().find("will not be saved"), std::string::npos) << s.problem();
        EXPECT_EQ(log.lines().size(), 1u);
        // No attempt to set a store aside may be made here, since there is no damaged store to
        // move.
        EXPECT_EQ(log.count("could not be moved aside"), 0u);
        EXPECT_TRUE(s.setInt("CurrentCash", 100));
        EXPECT_EQ(s.getInt("CurrentCash"), 100);
    }
    // The file in the way must survive with its text unchanged.
    std::ifstream kept(base / "plain-file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a folder");
}

TEST(SettingsTrouble, AReadOnlyDiskKeepsWhatIsStoredAndSaysProgressWillNotBeSaved)
{
    SmallDisk disk("readonly");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    Log log;
    log.setEcho(false);
    fs::path withStore = disk.dir() / "kept";
    fs::create_directories(withStore);
    fs::create_directories(disk.dir() / "empty");
    // The store has to be written while the disk still takes writes; the remount below makes it
    // read-only.
    storeProgress(withStore / "settings.db", log);
    ASSERT_TRUE(disk.remount(true));
    for (bool hadStore : {true, false}) {
        SCOPED_TRACE(hadStore ? "a store was there" : "no store yet");
        log.clear();
        fs::path file = disk.dir() / (hadStore ? "kept" : "empty") / "settings.db";
        Settings s(file, log);
        EXPECT_FALSE(s.saving());
        EXPECT_NE(s.problem().find("is read-only"), std::string::npos) << s.problem();
        EXPECT_NE(s.problem().find("will not be saved"), std::string::npos) << s.problem();
        EXPECT_EQ(log.lines().size(), 1u);
        // Reading works without saving: the stored 1500 is still found, while the empty folder
        // gives 0.
        EXPECT_EQ(s.getInt("CurrentCash"), hadStore ? 1500 : 0);
        EXPECT_TRUE(s.setAside().empty());
    }
    // Writable again, so this opening shows what the disk really holds.
    ASSERT_TRUE(disk.remount(false));
    Settings after(withStore / "settings.db", log);
    EXPECT_EQ(after.getInt("CurrentCash"), 1500);
    EXPECT_EQ(after.getInt("LevelsUnlocked"), 7);
}

TEST(SettingsTrouble, AFullDiskLeavesNoEmptyStoreAndAFailedWriteKeepsTheOldValue)
{
    SmallDisk disk("full");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    Log log;
    log.setEcho(false);
    fs::path kept = disk.dir() / "kept" / "settings.db";
    // Made before the disk is filled, so that the store file, not its folder, is what finds no
    // room.
    fs::create_directories(disk.dir() / "fresh");
    storeProgress(kept, log);
    disk.fill();

    Settings fresh(disk.dir() / "fresh" / "settings.db", log);
    EXPECT_FALSE(fresh.saving());
    EXPECT_NE(fresh.problem().find("No space left"), std::string::npos) << fresh.problem();
    EXPECT_TRUE(filesIn(disk.dir() / "fresh").empty()) << "no 0-byte settings.db in place of nothing";

    log.clear();
    // Declared outside the block because the handler holds a reference to it and must not outlive
    // it.
    std::vector<std::string> told;
    {
        Settings s(kept, log);
        s.onWriteFailure([&](const std::string& why) { told.push_back(why); });
        EXPECT_EQ(s.getInt("CurrentCash"), 1500);
        // Unlike a store that opened without saving, this one opened normally, so a write that
        // cannot reach the disk returns false and the value in memory stays 1500 too.
        EXPECT_FALSE(s.setInt("CurrentCash", 1600));
        EXPECT_FALSE(s.setInt("LevelsUnlocked", 8));
        EXPECT_EQ(s.getInt("CurrentCash"), 1500);
    }
    // One call per failed write, so two failures give two entries, with no merging of repeats.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("full"), std::string::npos) << told[0];
    ASSERT_FALSE(log.lines().empty());
    // rfind with position 0 matches only at the start, so this checks the beginning of the line.
    EXPECT_EQ(log.lines()[0].text.rfind("Settings: could not store CurrentCash: ", 0), 0u) << log.lines()[0].text;
    disk.makeRoom();
    Settings after(kept, log);
    EXPECT_TRUE(after.saving());
    EXPECT_EQ(after.getInt("CurrentCash"), 1500);
    EXPECT_EQ(after.getInt("LevelsUnlocked"), 7);
}

TEST(SettingsTrouble, TheRuntimeShowsAStoreProblemOnScreenOnceForAWhile)
{
    fs::path base = freshDir("runtime");
    // A plain file takes the name of the data folder, which forces the store problem before the
    // first frame.
    std::ofstream(base / "data") << "a file where the data folder should be";
    RuntimeOptions options;
    options.echoLog = false;
    options.dataDir = base / "data";
    Runtime rt(options);
    rt.service<UiSystem>();
    ASSERT_FALSE(rt.settings().problem().empty());
    ASSERT_EQ(rt.notices().size(), 1u);
    EXPECT_EQ(rt.notices()[0].text, rt.settings().problem());
    EXPECT_EQ(rt.log().count(rt.settings().problem()), 1u);
    // Looks through the current draw commands for a label with exactly the problem's text, so its
    // answer changes as frames are run.
    auto onScreen = [&] {
        for (const auto& c : gui::commands(rt))
            if (c.kind == gui::Command::Kind::Label && c.text == rt.settings().problem())
                return true;
        return false;
    };
    rt.frame(1.0f);
    EXPECT_TRUE(onScreen());
    rt.notice(rt.settings().problem()); // said again: not shown again
    EXPECT_EQ(rt.notices().size(), 1u);
    // With the frame above this makes seven seconds in all, by which time the notice must have
    // gone.
    for (int i = 0; i < 6; ++i)
        rt.frame(1.0f);
    EXPECT_EQ(rt.shownNotice(), nullptr);
    EXPECT_FALSE(onScreen());
    // Repeating the notice added no second log line either.
    EXPECT_EQ(rt.log().count(rt.settings().problem()), 1u);
}
