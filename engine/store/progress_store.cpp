// Progress store on SQLite: one connection, two cached statements, a durable commit per write.
#include "engine/store/progress_store.h"

#include "engine/core/log.h"
#include "engine/store/detail/store_file.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace pel {
namespace {

constexpr const char* kMemoryPath = ":memory:";

// Resets a cached statement when its use ends, so that no read transaction stays open between calls.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

void bindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    // A null pointer would bind SQL NULL, not empty text (an empty string_view may have one).
    const char* data = text.data() ? text.data() : "";
    // SQLITE_STATIC: the text outlives the step that reads it, so SQLite need not copy it.
    sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

std::unique_ptr<ProgressStore>& currentSlot()
{
    static std::unique_ptr<ProgressStore> store;
    return store;
}

sqlite3* openFile(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) return db;
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
}

std::string homeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}

ProgressStore::ProgressStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

ProgressStore::~ProgressStore()
{
    if (failedWrites_ > 0)
        logLine("Progress store ", path_, ": ", failedWrites_, failedWrites_ == 1 ? " write" : " writes", " could not be saved");
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

std::unique_ptr<ProgressStore> ProgressStore::open(const std::string& path)
{
    if (path.empty()) {
        logLine("Progress store: no path to open (neither XDG_DATA_HOME nor HOME is set?)");
        return nullptr;
    }
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        // A failure here shows up as SQLite's own message when it opens the file just below.
    }

    std::error_code ec;
    if (fs::file_size(path, ec) > 0 && !ec) {
        detail::StoreFileCheck check = detail::checkStoreFile(path);
        // Another instance setting the file up at this moment: the check could not take its lock.
        for (int attempt = 1; check.state == detail::StoreFileState::Failed && attempt < 5; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
            check = detail::checkStoreFile(path);
        }
        if (check.state == detail::StoreFileState::Failed) {
            logLine("Progress store ", path, " could not be read: ", check.reason);
            return nullptr;
        }
        if (check.state == detail::StoreFileState::Unreadable) {
            detail::MoveAside moved = detail::moveAside(path);
            if (moved.movedTo.empty()) {
                logLine("Progress store ", path, " is not readable (", check.reason,
                    ") and could not be moved aside: ", moved.error);
                return nullptr;
            }
            logLine("Progress store ", path, " is not readable (", check.reason, "); moved it to ", moved.movedTo,
                " and started a fresh store");
        }
    }

    std::string error;
    if (sqlite3* db = openFile(path, error)) {
        if (auto store = start(db, path, true, error)) return store;
    }
    // Read-only media, a full disk, a lock held for too long: a file that can still be read keeps the
    // session's progress, in memory.
    if (fs::file_size(path, ec) > 0 && !ec) {
        std::string copyError;
        if (auto copy = openCopy(path, copyError)) {
            logLine("Progress store ", path, " cannot be written (", error,
                "): progress is read from it, but changes will not be saved");
            return copy;
        }
    }
    logLine("Progress store ", path, " could not be opened or created: ", error);
    return nullptr;
}

std::unique_ptr<ProgressStore> ProgressStore::start(sqlite3* db, const std::string& path, bool onFile, std::string& error)
{
    // WAL with synchronous=FULL: every commit syncs the log before returning, so a write that returned
    // survives a crash or a power cut, at one sync per write (the rollback journal needs several, and
    // the volume slider writes on every change). NORMAL would only keep the file consistent and could
    // lose the last writes on a power cut. WAL also lets a second instance read while one writes.
    std::unique_ptr<ProgressStore> store(new ProgressStore(db, path));
    store->setLockWait(defaultLockWaitMs);
    char* message = nullptr;
    int rc = SQLITE_OK;
    // Two instances starting together: the journal switch and the table need a moment of the lock, and
    // where waiting could deadlock SQLite answers "busy" at once instead of waiting; try again shortly.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
        sqlite3_free(message);
        message = nullptr;
        sqlite3_finalize(store->select_);
        sqlite3_finalize(store->upsert_);
        store->select_ = store->upsert_ = nullptr;
        rc = onFile ? sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, &message)
                    : SQLITE_OK;
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, detail::kStoreSchema, nullptr, nullptr, &message);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                &store->select_, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db,
                "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr);
        if (!isBusy(rc)) break;
    }
    if (rc != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return nullptr;
    }
    return store;
}

std::unique_ptr<ProgressStore> ProgressStore::openCopy(const std::string& path, std::string& error)
{
    sqlite3* source = detail::openForReading(path, error);
    if (!source) return nullptr;
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(kMemoryPath, &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "out of memory";
        sqlite3_close(source);
        sqlite3_close(memory);
        return nullptr;
    }
    sqlite3_backup* copy = sqlite3_backup_init(memory, "main", source, "main");
    int rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(memory);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(source);
        sqlite3_close(source);
        sqlite3_close(memory);
        return nullptr;
    }
    sqlite3_close(source);
    auto store = start(memory, path, false, error);
    if (store) store->savesChanges_ = false;
    return store;
}

void ProgressStore::setLockWait(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

std::string ProgressStore::defaultPath()
{
    // XDG: an unset, empty or relative XDG_DATA_HOME means the default.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path dataHome;
    if (xdg && fs::path(xdg).is_absolute()) {
        dataHome = xdg;
    } else {
        const std::string home = homeDir();
        if (home.empty()) return {};
        dataHome = fs::path(home) / ".local" / "share";
    }
    return pathIn((dataHome / "pelagora").string());
}

std::string ProgressStore::pathIn(const std::string& dataDir) { return (fs::path(dataDir) / "progress.sqlite").string(); }

ProgressStore& ProgressStore::current()
{
    auto& slot = currentSlot();
    if (!slot) {
        logLine("No progress store was opened; progress will not be kept after this run");
        sqlite3* db = nullptr;
        sqlite3_open_v2(kMemoryPath, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string error;
        slot = start(db, kMemoryPath, false, error);
        if (!slot) logLine("Progress store in memory: ", error);
        // An in-memory database fails to open only when memory is exhausted; the message is logged.
        if (!slot) std::abort();
    }
    return *slot;
}

void ProgressStore::setCurrent(std::unique_ptr<ProgressStore> store) { currentSlot() = std::move(store); }

int ProgressStore::lookUp(std::string_view key)
{
    bindText(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return sqlite3_column_type(select_, 0);
    if (rc != SQLITE_DONE) logLine("Progress store ", path_, ": could not read \"", key, "\": ", sqlite3_errmsg(db_));
    return 0;
}

int ProgressStore::getInt(std::string_view key, int fallback)
{
    ResetOnExit reset{select_};
    if (lookUp(key) != SQLITE_INTEGER) return fallback;
    const sqlite3_int64 value = sqlite3_column_int64(select_, 0);
    return value < INT_MIN || value > INT_MAX ? fallback : static_cast<int>(value);
}

float ProgressStore::getFloat(std::string_view key, float fallback)
{
    ResetOnExit reset{select_};
    if (lookUp(key) != SQLITE_FLOAT) return fallback;
    return static_cast<float>(sqlite3_column_double(select_, 0));
}

std::string ProgressStore::getString(std::string_view key, std::string_view fallback)
{
    ResetOnExit reset{select_};
    if (lookUp(key) != SQLITE_TEXT) return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    if (!text) return std::string(fallback);
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
}

bool ProgressStore::hasKey(std::string_view key)
{
    ResetOnExit reset{select_};
    return lookUp(key) != 0;
}

void ProgressStore::commitWrite(std::string_view key)
{
    ResetOnExit reset{upsert_};
    int rc = SQLITE_OK;
    std::string reason;
    // Another instance writing: the lock wait covers most of it, a retry the rest (where waiting could
    // deadlock, SQLite answers "busy" without waiting).
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) break;
        reason = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        if (!isBusy(rc)) break;
    }
    if (rc == SQLITE_DONE) {
        if (failedWrites_ > 0)
            logLine("Progress store ", path_, ": saving works again after ", failedWrites_,
                failedWrites_ == 1 ? " failed write" : " failed writes");
        failedWrites_ = 0;
        return;
    }
    // A full disk fails every write: the first says why, the rest are counted.
    if (failedWrites_++ == 0)
        logLine("Progress store ", path_, ": could not save \"", key, "\": ", reason, " (further failures are counted)");
}

void ProgressStore::setInt(std::string_view key, int value)
{
    bindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, value);
    commitWrite(key);
}

void ProgressStore::setFloat(std::string_view key, float value)
{
    bindText(upsert_, 1, key);
    sqlite3_bind_double(upsert_, 2, value);
    commitWrite(key);
}

void ProgressStore::setString(std::string_view key, std::string_view value)
{
    bindText(upsert_, 1, key);
    bindText(upsert_, 2, value);
    commitWrite(key);
}

}
