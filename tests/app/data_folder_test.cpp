// The data folder as the game finds it: files that are not files, and a second copy of the game on the same folder.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/GameProcess.h"
#include "tests/support/RunColossus.h"

using testing_support::GameProcess;
namespace fs = std::filesystem;

namespace {

using testing_support::freshDir;

long long storedValue(const fs::path& file, const std::string& key)
{
    long long value = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

// A pipe or a folder where the game keeps its log or its store: start-up goes on, says which file it cannot
// use and why, and plays on.
TEST(DataFolder, AFileThatIsNoRegularFileIsRefusedByNameAndTheGamePlaysOn)
{
    const struct {
        const char* file;
        bool pipe;
    } cases[] = {{"colossus.log", true}, {"colossus.log", false}, {"settings.db", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.pipe ? " as a pipe" : " as a folder"));
        const fs::path dir = freshDir("odd-file");
        const fs::path file = dir / c.file;
        if (c.pipe)
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        else
            fs::create_directories(file / "inside");
        {
            GameProcess game({"--data-dir", dir.string()});
            game.ok(R"({"op":"load","scene":"MainMenu"})");
            game.ok(R"({"op":"quit"})");
            EXPECT_EQ(game.waitExit(), 0);
            const std::string err = game.stderrText();
            EXPECT_NE(err.find(file.string() + " is not a regular file"), std::string::npos) << err;
        }
        fs::remove_all(dir);
    }
}

// Two copies of the game on one folder: the second says so, plays, and saves nothing, so the first one's
// progress is never overwritten behind its back; its driver's `setting` says the value was not stored.
TEST(DataFolder, ASecondCopyOnTheSameFolderSaysSoAndSavesNothing)
{
    const fs::path dir = freshDir("two-copies");
    {
        GameProcess first({"--data-dir", dir.string()});
        first.ok(R"({"op":"setting","key":"CurrentCash","value":40})");
        {
            GameProcess second({"--data-dir", dir.string()});
            nlohmann::json values = second.ok(R"({"op":"settings"})")["values"];
            EXPECT_EQ(values.value("CurrentCash", 0), 40) << "the second copy plays with the stored progress";
            nlohmann::json reply = second.ok(R"({"op":"setting","key":"CurrentCash","value":5})");
            EXPECT_EQ(reply.value("stored", true), false) << reply.dump();
            EXPECT_NE(reply.value("warning", std::string()).find("not stored"), std::string::npos) << reply.dump();
            EXPECT_EQ(second.ok(R"({"op":"settings"})")["values"].value("CurrentCash", 0), 5) << "kept for this run";
            second.ok(R"({"op":"quit"})");
            EXPECT_EQ(second.waitExit(), 0);
            const std::string err = second.stderrText();
            EXPECT_NE(err.find("in use by another copy of the game"), std::string::npos) << err;
        }
        EXPECT_EQ(storedValue(dir / "settings.db", "CurrentCash"), 40);
        nlohmann::json reply = first.ok(R"({"op":"setting","key":"CurrentCash","value":60})");
        EXPECT_EQ(reply.value("stored", false), true) << reply.dump();
        first.ok(R"({"op":"quit"})");
        EXPECT_EQ(first.waitExit(), 0);
    }
    EXPECT_EQ(storedValue(dir / "settings.db", "CurrentCash"), 60);
    // Once the first copy has gone, the folder is free again.
    {
        GameProcess again({"--data-dir", dir.string()});
        EXPECT_EQ(again.ok(R"({"op":"setting","key":"CurrentCash","value":70})").value("stored", false), true);
        again.ok(R"({"op":"quit"})");
        EXPECT_EQ(again.waitExit(), 0);
        EXPECT_EQ(again.stderrText().find("another copy"), std::string::npos);
    }
    EXPECT_EQ(storedValue(dir / "settings.db", "CurrentCash"), 70);
    fs::remove_all(dir);
}
