// Stored settings: 32-bit integers under text keys, 0 when absent, kept in SQLite across runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class Settings {
public:
    // Opens (or creates) the store at `file`. Only a file that is not a database, or fails its
    // integrity check, is damaged: it is reported, moved aside next to it, and a fresh store is used.
    // A store another program holds is waited for up to `busyWait`, then read into memory: this run
    // plays with the stored progress and writes nothing to the file. A folder that cannot hold the
    // store (too long a path, read-only, a file, a full disk) keeps the values in memory. Each of
    // these is logged once and left in problem(). An empty path keeps the values in memory only.
    // Without `mayWrite` (another copy of the game has the folder) the store is read into memory at once.
    Settings(const std::filesystem::path& file, Log& log,
             std::chrono::milliseconds busyWait = std::chrono::milliseconds(2000), bool mayWrite = true);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // A stored value outside 32 bits, or one that is not a whole number, is clamped or read as 0 and
    // logged once per key.
    int32_t getInt(std::string_view key) const;
    // Committed at once; a failed write is logged, reported to the write-failure handler and leaves
    // the old value.
    bool setInt(std::string_view key, int32_t value);
    // Several values in one transaction: the store keeps all of them or, after a failure or a crash, none.
    bool setInts(std::initializer_list<std::pair<std::string_view, int32_t>> values);
    bool setInts(const std::vector<std::pair<std::string, int32_t>>& values);
    bool hasKey(std::string_view key) const;
    std::vector<std::pair<std::string, int32_t>> all() const;

    const std::filesystem::path& file() const noexcept { return file_; }
    // Where a damaged file was moved to, empty when none was.
    const std::filesystem::path& setAside() const noexcept { return setAside_; }
    // False when this run's changes cannot reach the file (held by another program, folder problems).
    bool saving() const noexcept { return saving_; }
    // What went wrong at opening, as logged; empty when the store opened as it should.
    const std::string& problem() const noexcept { return problem_; }
    // Told why, each time a write does not reach the store.
    void onWriteFailure(std::function<void(const std::string&)> handler) { writeFailed_ = std::move(handler); }
    // Told after each write that reached the store (a browser copies its files to lasting storage then).
    void onWritten(std::function<void()> handler) { written_ = std::move(handler); }
    // Told as each value goes into the store, before its transaction commits: where a crash test breaks in.
    void onValueWritten(std::function<void(std::string_view key)> handler) { valueWritten_ = std::move(handler); }

private:
    template <class Values>
    bool write(const Values& values);
    int open(const std::filesystem::path& file);
    void close();
    bool openInMemory(const std::filesystem::path& copyFrom = {});
    void trouble(std::string text);
    int32_t readValue(sqlite3_stmt* st, int column, std::string_view key) const;
    // What the store holds for the key (nothing when absent), read once; writes go through it.
    const std::optional<int32_t>& lookup(std::string_view key) const;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    Log& log_;
    std::chrono::milliseconds busyWait_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    bool saving_ = true;
    std::string problem_;
    std::function<void(const std::string&)> writeFailed_;
    std::function<void()> written_;
    std::function<void(std::string_view)> valueWritten_;
    mutable std::set<std::string, std::less<>> oddValuesReported_;
    // Screens read some values every frame; only this run writes the store, so what it read stays true.
    mutable std::map<std::string, std::optional<int32_t>, std::less<>> known_;
};

} // namespace engine
