// SQLite store for the settings; every statement bound by parameter, every change its own transaction.
#include "engine/platform/Settings.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include <sqlite3.h>
#include <unistd.h>

#include "engine/platform/BoundedFile.h"
#include "engine/platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Our own result for a file SQLite reads but that is not a sound settings store.
constexpr int kDamaged = -1;
// And for one we may read but not write.
constexpr int kReadOnly = -2;

// Begins with a semicolon because it is joined to a finished clause; the text before it must not
// end in a full stop.
const char* const kKeptInMemory = "; progress is kept in memory for this run and will not be saved";

bool isDamage(int rc)
{
    rc &= 0xff;
    return rc == kDamaged || rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Measures the absolute path, since SQLite expands a relative name before opening it. With a limit
// of 512, a path of 511 characters passes and one of 512 is refused.
bool tooLongForSqlite(const fs::path& file)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::error_code ec;
    fs::path full = fs::absolute(file, ec);
    return vfs && (ec ? file : full).string().size() >= static_cast<size_t>(vfs->mxPathname);
}

// The first part of `dir` that is there but is no folder, if any.
fs::path fileInTheWay(const fs::path& dir)
{
    fs::path part;
    std::error_code ec;
    // Grows the path piece by piece: for a/b/c where b is a file, a passes as a folder and a/b is
    // returned. Pieces that do not exist are passed over.
    for (const auto& piece : dir) {
        part /= piece;
        if (fs::exists(part, ec) && !fs::is_directory(part, ec))
            return part;
    }
    return {};
}

} // namespace

// Works from the outside in: folder, path length, kind of file, right to write, then the store
// itself. SQLite reports several of these as the same failure to open, so checking first lets
// problem() name the cause.
Settings::Settings(const fs::path& file, Log& log, std::chrono::milliseconds busyWait, bool mayWrite)
    : file_(file), log_(log), busyWait_(busyWait)
{
    // Memory was asked for, so nothing is logged and problem() stays empty, though saving() is
    // false.
    if (file.empty()) {
        saving_ = false;
        openInMemory();
        return;
    }
    // A bare file name has an empty parent path, which cannot be created or tested as a folder.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Whether the folder is there now decides, not what create_directories reported; that error
    // stays in `ec` for the message, hence the separate dirEc.
    if (std::error_code dirEc; !fs::is_directory(dir, dirEc)) {
        if (fs::path in = fileInTheWay(dir); !in.empty())
            trouble("Data folder " + dir.string() + " cannot be used: " +
                    (in == dir ? std::string("it") : in.string()) + " is a file, not a folder" + kKeptInMemory);
        else if (ec == std::errc::filename_too_long || tooLongForSqlite(file))
            trouble("Data folder path is too long (" + std::to_string(dir.string().size()) + " characters)" +
                    kKeptInMemory);
        else
            trouble("Data folder " + dir.string() + " cannot be created (" + (ec ? ec.message() : "unknown") + ")" +
                    kKeptInMemory);
        openInMemory();
        return;
    }
    if (tooLongForSqlite(file)) {
        trouble("Data folder path is too long for the settings store (" +
                std::to_string(fs::absolute(file, ec).string().size()) + " characters, at most " +
                std::to_string(sqlite3_vfs_find(nullptr)->mxPathname - 1) + ")" + kKeptInMemory);
        openInMemory();
        return;
    }
    if (std::string why = notARegularFile(file); !why.empty()) {
        trouble("Settings file " + why + kKeptInMemory);
        openInMemory();
        return;
    }
    // Asked before open(), which creates a missing file; afterwards a new store could not be told
    // from an old one.
    const bool existed = fs::exists(file, ec);
    if (!mayWrite) {
        // With no file yet there is nothing to copy, so an empty store in memory counts as
        // success.
        if (existed ? openInMemory(file) : openInMemory())
            trouble("Data folder " + dir.string() + " is in use by another copy of the game; this copy plays with "
                    "the progress stored there but saves nothing to it");
        else
            trouble("Data folder " + dir.string() + " is in use by another copy of the game and its settings could "
                    "not be read; this copy starts from defaults and saves nothing to it");
        return;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        // Nothing can be written here, not even SQLite's journal: read what is stored and play on in memory.
        if (existed && openInMemory(file))
            trouble("Data folder " + dir.string() +
                    " is read-only; the stored progress is read, but this run's progress will not be saved");
        else
            trouble("Data folder " + dir.string() + " is read-only" + kKeptInMemory);
        return;
    }

    const int rc = open(file);
    if (rc == SQLITE_OK)
        return;
    // Taken before close(), since the message belongs to the connection. A null db_ means SQLite
    // had no memory for the connection itself.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    close();
    // A locked or read-only store is intact, so this comes before the code that moves files aside.
    // The mask reduces SQLite's extended codes to their primary one; kReadOnly is our own negative
    // number and is compared whole.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED || rc == kReadOnly) {
        const std::string why = rc == kReadOnly ? " is read-only" : " is in use by another program";
        if (openInMemory(file))
            trouble("Settings file " + file.string() + why +
                    "; this run plays with the progress stored there but saves nothing to it");
        else
            trouble("Settings file " + file.string() + why +
                    " and could not be read; this run starts from defaults and saves nothing to it");
        return;
    }
    if (!isDamage(rc)) {
        // Our own attempt must not leave an empty store behind in place of nothing.
        if (!existed) {
            fs::remove(file, ec);
            // SQLite names its rollback journal after the database file; one left behind could be
            // taken for unfinished work of a later store.
            fs::remove(fs::path(file.string() + "-journal"), ec);
        }
        if ((rc & 0xff) == SQLITE_FULL)
            trouble("No space left in data folder " + dir.string() + " for the settings store" + kKeptInMemory);
        else
            trouble("Settings file " + file.string() + " cannot be opened (" + reason + ")" + kKeptInMemory);
        openInMemory();
        return;
    }

    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // A name already taken gets a counter: .damaged-100, then .damaged-100-1, then .damaged-100-2.
    // Without it the rename could replace a file set aside in the same second.
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        trouble("Settings file " + file.string() + " is damaged and could not be moved aside (" + ec.message() + ")" +
                kKeptInMemory);
        openInMemory();
        return;
    }
    setAside_ = aside;
    // Logged directly, not through trouble(), which would also turn saving_ off while the fresh
    // store can still save. Callers learn of the move from setAside().
    log_.error("Settings file " + file.string() + " is not a readable settings database; moved aside to " +
               aside.string() + " and starting a fresh store");
    if (open(file) != SQLITE_OK) {
        close();
        trouble("Settings file " + file.string() + " cannot be created" + kKeptInMemory);
        openInMemory();
    }
}

Settings::~Settings() { close(); }

// Marks this run's changes as not reaching the file and keeps the reason. It opens no store; that
// is left to the caller.
void Settings::trouble(std::string text)
{
    saving_ = false;
    problem_ = std::move(text);
    log_.error(problem_);
}

void Settings::close()
{
    // Cached answers belong to the store being closed. The statements go before the connection,
    // because sqlite3_close refuses while one is alive; finalizing null does nothing, so a
    // half-opened store can be closed too.
    known_.clear();
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    get_ = set_ = nullptr;
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

namespace {

// A table of a different shape under our name also counts as damage: we must not write into it.
int prepareStore(sqlite3* db, sqlite3_stmt** get, sqlite3_stmt** set)
{
    // CREATE IF NOT EXISTS accepts a table of another shape, so the SELECT names both columns and
    // fails if one is missing.
    const char* setup = "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                        "SELECT key, value FROM settings LIMIT 1;";
    int rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    // Other codes, such as a full disk or a lock, pass through unchanged so the constructor can
    // tell them apart.
    if (rc != SQLITE_OK)
        return (rc & 0xff) == SQLITE_ERROR ? kDamaged : rc;
    // ON CONFLICT(key) needs a unique key: a table with the right columns but no such constraint
    // passes the SELECT above and fails here.
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, set, nullptr) != SQLITE_OK)
        return kDamaged;
    return SQLITE_OK;
}

} // namespace

// Returns SQLITE_OK, an SQLite code or one of our two negative ones. On failure db_ may stay open
// so the caller can read its message; the caller must then close().
int Settings::open(const fs::path& file)
{
    int rc = sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait_.count()));
    sqlite3_stmt* check = nullptr;
    // Opening does not yet read the file; this first query does, and is where a file that is no
    // database shows itself.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        // A sound store gives the single row "ok"; otherwise the rows describe problems, so the
        // first one is enough.
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW)
            rc = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok" ? SQLITE_OK
                                                                                                        : kDamaged;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK)
        return rc;
    // SQLite quietly falls back to reading when it may not write the file, so a successful open
    // proves nothing about writing.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return kReadOnly;
    // Taking the write lock once now tells a store held by another program from a damaged one, and spares
    // every later write a wait.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = prepareStore(db_, &get_, &set_);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); // a new store on a full disk fails here
    // After some errors SQLite has already rolled back by itself; autocommit still off means the
    // transaction is open.
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// True when an empty store was asked for and made, or when the copy succeeded and is usable. After
// a failed copy it returns false but still tries to leave an empty store to play with.
bool Settings::openInMemory(const fs::path& copyFrom)
{
    close();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    bool copied = false;
    if (!copyFrom.empty()) {
        sqlite3* source = nullptr;
        if (sqlite3_open_v2(copyFrom.string().c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            if (sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main")) {
                copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
                // The finish call stands before `&& copied` so that it runs, and frees the backup,
                // even when the step failed.
                copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
            }
        }
        sqlite3_close(source);
    }
    if (prepareStore(db_, &get_, &set_) == SQLITE_OK)
        return copied || copyFrom.empty();
    // A copy we cannot use is dropped for an empty store.
    close();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
        prepareStore(db_, &get_, &set_);
    return false;
}

int32_t Settings::readValue(sqlite3_stmt* st, int column, std::string_view key) const
{
    // The type is read before the value, as it is undefined once a column has been converted.
    // SQLite converts what it can: text '12abc' gives 12, 'abc' gives 0. A stored 3000000000 is
    // clamped to 2147483647 and differs from `wide`, so it is reported.
    const int type = sqlite3_column_type(st, column);
    const int64_t wide = sqlite3_column_int64(st, column);
    const auto value = static_cast<int32_t>(std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max()));
    if ((type == SQLITE_INTEGER && wide == value) || oddValuesReported_.count(key))
        return value;
    oddValuesReported_.emplace(key);
    std::string stored;
    if (type == SQLITE_INTEGER)
        stored = std::to_string(wide);
    else if (type == SQLITE_BLOB)
        stored = std::to_string(sqlite3_column_bytes(st, column)) + " bytes of binary data";
    else if (type == SQLITE_NULL)
        stored = "nothing";
    else {
        // Appended: GCC 12 at -O3 falsely reports an overlap (-Wrestrict) for a literal + a temporary string.
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        stored = std::string("'").append(text.substr(0, 40)).append("'");
    }
    std::string kind = type == SQLITE_INTEGER ? "beyond a 32-bit whole number" : "not a whole number";
    log_.error("Settings: stored " + std::string(key) + " holds " + stored + ", " + kind + "; read as " +
               std::to_string(value));
    return value;
}

// Absent keys are remembered too, as an empty optional, so they are queried once. The reference
// stays valid while other keys are added, because map nodes do not move, but not past close().
const std::optional<int32_t>& Settings::lookup(std::string_view key) const
{
    if (auto it = known_.find(key); it != known_.end())
        return it->second;
    std::optional<int32_t> value;
    if (get_) {
        sqlite3_reset(get_);
        // The view need not end in a zero, so its length is passed, and SQLite keeps its own copy.
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(get_) == SQLITE_ROW)
            value = readValue(get_, 0, key);
        // A statement left on its row would keep a read lock on the file.
        sqlite3_reset(get_);
    }
    return known_.emplace(std::string(key), value).first->second;
}

// A stored 0 and an absent key look alike here; hasKey() tells them apart.
int32_t Settings::getInt(std::string_view key) const { return lookup(key).value_or(0); }

bool Settings::hasKey(std::string_view key) const { return lookup(key).has_value(); }

bool Settings::setInt(std::string_view key, int32_t value) { return setInts({{key, value}}); }

bool Settings::setInts(std::initializer_list<std::pair<std::string_view, int32_t>> values) { return write(values); }

bool Settings::setInts(const std::vector<std::pair<std::string, int32_t>>& values) { return write(values); }

template <class Values>
bool Settings::write(const Values& values)
{
    // No values means nothing to do and no handler called; the result just says whether there is a
    // store.
    if (!set_ || values.size() == 0)
        return set_ != nullptr;
    auto fail = [&](std::string_view key) {
        // Copied before the ROLLBACK, which would replace the connection's message.
        const std::string why = sqlite3_errmsg(db_);
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        log_.error("Settings: could not store " + std::string(key) + ": " + why);
        if (writeFailed_)
            writeFailed_(why);
        return false;
    };
    // A lone statement is its own transaction in SQLite, so BEGIN and COMMIT are spent on groups.
    // IMMEDIATE meets a foreign lock before the first value is written.
    const bool together = values.size() > 1;
    if (together && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(values.begin()->first);
    for (const auto& [key, value] : values) {
        sqlite3_reset(set_);
        sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(set_, 2, value);
        const int rc = sqlite3_step(set_);
        sqlite3_reset(set_);
        if (rc != SQLITE_DONE)
            return fail(key);
        // In a group the commit is still ahead; a lone value was committed by the step itself.
        if (valueWritten_)
            valueWritten_(std::string_view(key));
    }
    if (together && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(values.begin()->first);
    // The cache changes after the commit, so a failed write leaves it agreeing with the store.
    for (const auto& [key, value] : values)
        known_.insert_or_assign(std::string(key), value);
    // Called once per write, after the cache, so a handler reading a setting gets the new value.
    // The store may be the one in memory.
    if (written_)
        written_();
    return true;
}

// Reads the store itself, not the cache, which holds just the keys asked for or written so far.
// Without a store the list is empty.
std::vector<std::pair<std::string, int32_t>> Settings::all() const
{
    std::vector<std::pair<std::string, int32_t>> out;
    sqlite3_stmt* st = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT key, value FROM settings ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            int32_t value = readValue(st, 1, key);
            out.emplace_back(std::move(key), value);
        }
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace engine
