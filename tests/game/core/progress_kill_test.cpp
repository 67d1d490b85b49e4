// A purchase and a level's win each change two stored values; a crash at any moment leaves both old or both new.
// A deterministic break right after the first value goes in, then the real game killed at random moments.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/platform/Settings.h"
#include "game/level/LevelHandler.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RunColossus.h"
#include "tests/support/Sanitized.h"
#include "tests/support/Taps.h"

using testing_support::GameFixture;
using testing_support::GameProcess;
namespace fs = std::filesystem;

namespace {

using testing_support::freshDir;

// Read by SQLite itself, read-write so that what a crash left half done is rolled back as the game's next start does.
std::map<std::string, long long> storedValues(const fs::path& file)
{
    std::map<std::string, long long> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The gameplay scene with level 1's counts at 0: the level is won as soon as its objective's OK is pressed.
void addZeroCountScene(GameFixture& f)
{
    f.runtime().scenes().add("ZeroLevel", [](engine::Runtime& rt) {
        content::buildGamePlay(rt);
        auto& handler = *rt.findPath("Level1")->getComponent<game::LevelHandler>();
        handler.targetEnemies = handler.targetDestroy = handler.targetPadestrians = 0;
    });
}

struct Change {
    const char* what;
    std::map<std::string, long long> before, after; // the two stored values
    std::function<void(GameFixture&)> open;        // up to the moment before the player's press
    std::function<void(GameFixture&)> press;       // the press that changes both
};

std::vector<Change> changes()
{
    return {
        {"buying the second robot",
         {{"CurrentCash", 700}, {"CharactersUnlocked", 1}, {"disclaimerdone", 1}},
         {{"CurrentCash", 200}, {"CharactersUnlocked", 2}},
         [](GameFixture& f) {
             f.load("MainMenu");
             testing_support::tap(f, "Play");
         },
         [](GameFixture& f) { testing_support::tap(f, "Buy1"); }},
        {"buying the third robot",
         {{"CurrentCash", 1500}, {"CharactersUnlocked", 2}, {"disclaimerdone", 1}},
         {{"CurrentCash", 500}, {"CharactersUnlocked", 3}},
         [](GameFixture& f) {
             f.load("MainMenu");
             testing_support::tap(f, "Play");
         },
         [](GameFixture& f) { testing_support::tap(f, "Buy2"); }},
        {"winning level 1",
         {{"CurrentCash", 40}, {"LevelsUnlocked", 1}},
         {{"CurrentCash", 140}, {"LevelsUnlocked", 2}},
         [](GameFixture& f) {
             addZeroCountScene(f);
             game::StaticClass::of(f.runtime()).levelIndex = 1;
             f.load("ZeroLevel");
         },
         [](GameFixture& f) {
             testing_support::tap(f, "ObjectiveOK");
             f.frame(90); // the win is paid a second after the OK
         }},
    };
}

} // namespace

TEST(ProgressCommit, ACrashRightAfterTheFirstValueOfAPurchaseOrAWinLeavesBothOld)
{
    for (const Change& c : changes()) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir("commit");
        {
            GameFixture seed("record", dir);
            for (const auto& [key, value] : c.before)
                ASSERT_TRUE(seed.runtime().settings().setInt(key, static_cast<int32_t>(value)));
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            GameFixture f("record", dir);
            c.open(f);
            // The process dies the moment a value goes in, as a power cut would take it.
            f.runtime().settings().onValueWritten([](std::string_view) { _exit(0); });
            c.press(f);
            _exit(3); // nothing was written
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the press wrote nothing";
        auto stored = storedValues(dir / "settings.db");
        for (const auto& [key, value] : c.before)
            EXPECT_EQ(stored[key], value) << key << " changed without the other";
        {
            // And the press, not broken into, changes both.
            GameFixture f("record", dir);
            c.open(f);
            c.press(f);
        }
        stored = storedValues(dir / "settings.db");
        for (const auto& [key, value] : c.after)
            EXPECT_EQ(stored[key], value) << key;
        fs::remove_all(dir);
    }
}

// The real game over its pipes: the purchase or the win sent, the process killed at a random moment soon after.
TEST(ProgressCommit, KilledAtRandomAPurchaseOrAWinIsWholeOrNotAtAll)
{
    const int rounds = testing_support::childRounds(200);
    const fs::path dir = freshDir("progress-kill");
    std::mt19937 rng(26);
    std::uniform_int_distribution<int> cashOf(0, 3000), levelOf(1, 9);
    int kills = 0, lost = 0, halfPurchases = 0, halfWins = 0, purchasesDone = 0, winsDone = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool buying = round % 2 == 0;
        std::map<std::string, long long> before, after;
        {
            GameProcess game({"--data-dir", dir.string()});
            const int cash = cashOf(rng);
            const int level = levelOf(rng);
            const int owned = 1 + round % 4 / 2; // one or two robots
            const int buy = owned == 1 ? 1 : 2, price = buy == 1 ? 500 : 1000;
            const std::string firstKey = "CurrentCash", secondKey = buying ? "CharactersUnlocked" : "LevelsUnlocked";
            before = {{firstKey, cash}, {secondKey, buying ? owned : level}};
            if (buying)
                after = cash >= price ? std::map<std::string, long long>{{firstKey, cash - price}, {secondKey, owned + 1}}
                                      : before;
            else
                after = {{firstKey, cash + 100}, {secondKey, level + 1}};
            game.ok(R"({"op":"setting","key":"disclaimerdone","value":1})");
            for (const auto& [key, value] : before)
                game.ok(R"({"op":"setting","key":")" + key + R"(","value":)" + std::to_string(value) + "}");
            if (buying) {
                game.ok(R"({"op":"load","scene":"MainMenu"})");
                game.ok(R"({"op":"click","button":"Play"})");
                game.post(R"({"op":"click","button":"Buy)" + std::to_string(buy) + R"("})");
            } else {
                game.ok(R"({"op":"set_static","field":"levelIndex","value":)" + std::to_string(level) + "}");
                game.ok(R"({"op":"load","scene":"GamePlay"})");
                for (const char* field : {"targetEnemies", "targetDestruction", "targetPeople"})
                    game.ok(std::string(R"({"op":"set_static","field":")") + field + R"(","value":0})");
                game.ok(R"({"op":"click","button":"ObjectiveOK"})");
                game.ok(R"({"op":"step","frames":50})"); // the win is paid a second after the OK
                game.post(R"({"op":"step","frames":25})");
            }
            std::uniform_int_distribution<int> waitUs(0, buying ? 3000 : 12000);
            std::this_thread::sleep_for(std::chrono::microseconds(waitUs(rng)));
            const auto replies = game.repliesSoFar();
            const bool acknowledged = !replies.empty() && replies[0].find("\"ok\":true") != std::string::npos;
            game.killNow();
            ++kills;
            auto stored = storedValues(dir / "settings.db");
            auto holds = [&](const std::map<std::string, long long>& want) {
                for (const auto& [key, value] : want)
                    if (stored[key] != value)
                        return false;
                return true;
            };
            const bool done = holds(after), untouched = holds(before);
            if (acknowledged && !done)
                ++lost;
            if (!done && !untouched)
                ++(buying ? halfPurchases : halfWins);
            if (done && after != before)
                ++(buying ? purchasesDone : winsDone);
            EXPECT_TRUE(done || untouched) << "round " << round << (buying ? ": a purchase" : ": a win")
                                           << " left " << firstKey << " " << stored[firstKey] << ", " << secondKey
                                           << " " << stored[secondKey];
            EXPECT_TRUE(done || !acknowledged) << "round " << round << ": an answered change was lost";
        }
        if (HasFailure())
            break;
    }
    std::printf("purchase and win kill test: %d kills, %d acknowledged changes lost, %d half-done purchases, "
                "%d half-done wins (%d purchases and %d wins made before their kill)\n",
                kills, lost, halfPurchases, halfWins, purchasesDone, winsDone);
    EXPECT_EQ(kills, rounds);
    fs::remove_all(dir);
}
