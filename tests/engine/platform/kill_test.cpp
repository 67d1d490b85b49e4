// Stored progress survives SIGKILL at any moment (300 kills, 60 under the sanitizers): after each kill every key
// holds the value it had or one that was written since, no acknowledged write is lost, and the file passes SQLite's integrity check.
#include <sqlite3.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/support/GameProcess.h"
#include "tests/support/Sanitized.h"

using testing_support::GameProcess;

namespace {

constexpr std::array<const char*, 3> kKeys = {"CurrentCash", "LevelsUnlocked", "CharactersUnlocked"};

struct Stored {
    std::string integrity;
    std::map<std::string, long long> values;
    std::string error;
};

// Independent of the game's own code; read-write only so that SQLite can roll back what a kill left half done,
// as the game's next start does.
Stored readStore(const std::filesystem::path& file)
{
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return s;
    }
    auto each = [&](const char* sql, auto row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            s.error = sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
        s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    });
    each("SELECT key, value, typeof(value) FROM settings", [&](sqlite3_stmt* st) {
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        s.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            type == "integer" ? sqlite3_column_int64(st, 1) : (1LL << 40); // not a number: never allowed
    });
    sqlite3_close(db);
    return s;
}

} // namespace

TEST(KillSafety, EveryKeyHoldsItsOldOrANewValueAfterEachKill)
{
    const int rounds = testing_support::childRounds(300);
    std::string pattern = (std::filesystem::temp_directory_path() / "colossus-kill-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::filesystem::path dataDir = pattern;
    const std::filesystem::path db = dataDir / "settings.db";

    std::mt19937 rng(14);
    std::uniform_int_distribution<int> keyOf(0, static_cast<int>(kKeys.size()) - 1);
    std::uniform_int_distribution<int> valueOf(-2'000'000'000, 2'000'000'000);
    std::uniform_int_distribution<int> writesOf(1, 40);
    std::uniform_int_distribution<int> waitUs(0, 4000);

    // What a key may hold after a kill: its last acknowledged value, or any written after it.
    std::map<std::string, std::set<long long>> allowed;
    for (const char* k : kKeys)
        allowed[k] = {0};
    int kills = 0;
    int lost = 0;
    for (int round = 0; round < rounds; ++round) {
        std::map<std::string, long long> current;
        {
            GameProcess game({"--data-dir", dataDir.string()});
            // The game has opened its store once it answers; what it reads is what was stored.
            nlohmann::json values = game.ok(R"({"op":"settings"})")["values"];
            for (const char* k : kKeys) {
                long long v = values.value(k, 0LL);
                ASSERT_TRUE(allowed[k].count(v)) << "round " << round << ": " << k << " reads " << v;
                allowed[k] = {v};
                current[k] = v;
            }
            std::vector<std::pair<std::string, long long>> posted;
            for (int n = writesOf(rng); n > 0; --n) {
                std::string key = kKeys[static_cast<size_t>(keyOf(rng))];
                long long v = valueOf(rng);
                if (!game.post(R"({"op":"setting","key":")" + key + R"(","value":)" + std::to_string(v) + "}"))
                    break;
                posted.emplace_back(key, v);
                allowed[key].insert(v);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(waitUs(rng)));
            // Replies read before the kill are acknowledged writes: from then on only that or later ones may stay.
            std::vector<std::string> replies = game.repliesSoFar();
            game.killNow();
            ++kills;
            for (size_t i = 0; i < replies.size() && i < posted.size(); ++i) {
                if (replies[i].find("\"ok\":true") == std::string::npos)
                    continue;
                auto& [key, v] = posted[i];
                std::set<long long> later = {v};
                for (size_t j = i + 1; j < posted.size(); ++j)
                    if (posted[j].first == key)
                        later.insert(posted[j].second);
                allowed[key] = later;
            }
        }
        Stored s = readStore(db);
        ASSERT_EQ(s.error, "") << "round " << round;
        ASSERT_EQ(s.integrity, "ok") << "round " << round;
        for (const char* k : kKeys) {
            long long v = s.values.count(k) ? s.values[k] : 0;
            if (!allowed[k].count(v))
                ++lost;
            EXPECT_TRUE(allowed[k].count(v)) << "round " << round << ": " << k << " holds " << v;
        }
        if (HasFailure())
            break;
        for (const char* k : kKeys)
            allowed[k] = {s.values.count(k) ? s.values[k] : 0};
    }
    std::printf("kill test: %d kills, %d values lost\n", kills, lost);
    EXPECT_EQ(kills, rounds);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
