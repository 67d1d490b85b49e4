// Stored settings: 32-bit integers under text keys, 0 when absent, kept in SQLite across runs.
#pragma once

#include <cstdint>
#include <filesystem>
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
    // Opens (or creates) the store at `file`. A file that is not a readable settings database is
    // reported in the log, moved aside next to it, and a fresh store is used. An empty path keeps
    // the values in memory only.
    Settings(const std::filesystem::path& file, Log& log);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int32_t getInt(std::string_view key) const;
    // Committed at once; a failed write is logged and leaves the old value.
    bool setInt(std::string_view key, int32_t value);
    bool hasKey(std::string_view key) const;
    std::vector<std::pair<std::string, int32_t>> all() const;

    const std::filesystem::path& file() const noexcept { return file_; }
    // Where a damaged file was moved to, empty when none was.
    const std::filesystem::path& setAside() const noexcept { return setAside_; }

private:
    bool open(const std::filesystem::path& file);
    void close();
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
};

} // namespace engine
