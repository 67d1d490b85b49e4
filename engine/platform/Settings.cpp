// SQLite store for the settings; every statement bound by parameter, every write its own transaction.
#include "engine/platform/Settings.h"

#include <chrono>
#include <system_error>

#include <sqlite3.h>

#include "engine/platform/Log.h"

namespace engine {

Settings::Settings(const std::filesystem::path& file, Log& log) : file_(file), log_(log)
{
    if (file.empty()) {
        open(":memory:");
        return;
    }
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (open(file))
        return;
    close();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        log_.error("Settings file " + file.string() + " is damaged and could not be moved aside (" + ec.message() +
                   "); settings are kept in memory for this run");
        open(":memory:");
        return;
    }
    setAside_ = aside;
    log_.error("Settings file " + file.string() + " is not a readable settings database; moved aside to " +
               aside.string() + " and starting a fresh store");
    if (!open(file)) {
        close();
        log_.error("Settings file " + file.string() + " cannot be created; settings are kept in memory for this run");
        open(":memory:");
    }
}

Settings::~Settings() { close(); }

void Settings::close()
{
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    get_ = set_ = nullptr;
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

bool Settings::open(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    // A table of a different shape under our name also counts as damage: we must not write into it.
    const char* setup = "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                        "SELECT key, value FROM settings LIMIT 1;";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok)
        return false;
    return sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &set_, nullptr) == SQLITE_OK;
}

int32_t Settings::getInt(std::string_view key) const
{
    if (!get_)
        return 0;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int32_t value = 0;
    if (sqlite3_step(get_) == SQLITE_ROW)
        value = static_cast<int32_t>(sqlite3_column_int64(get_, 0));
    sqlite3_reset(get_);
    return value;
}

bool Settings::hasKey(std::string_view key) const
{
    if (!get_)
        return false;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    return found;
}

bool Settings::setInt(std::string_view key, int32_t value)
{
    if (!set_)
        return false;
    sqlite3_reset(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(set_, 2, value);
    int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    if (rc != SQLITE_DONE) {
        log_.error("Settings: could not store " + std::string(key) + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, int32_t>> Settings::all() const
{
    std::vector<std::pair<std::string, int32_t>> out;
    sqlite3_stmt* st = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT key, value FROM settings ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             static_cast<int32_t>(sqlite3_column_int64(st, 1)));
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace engine
