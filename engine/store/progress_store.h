// The progress store: integers, floats and texts by key in one SQLite file, committed on every write.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pel {

class ProgressStore {
public:
    // Opens or creates the store at path, creating its folders. A file that is not a readable store is
    // moved aside (one log line says where) and a fresh store takes its place. A store that can be read
    // but not written (read-only media, a full disk) is read into memory: the session keeps its
    // progress and one line says that changes will not be saved. Another instance of the game may use
    // the same file at once: each write waits for the other's lock. Returns nullptr, after one log
    // line, when no store can be opened or created there.
    static std::unique_ptr<ProgressStore> open(const std::string& path);

    // $XDG_DATA_HOME/pelagora/progress.sqlite, else ~/.local/share/pelagora/progress.sqlite.
    static std::string defaultPath();
    // The store's file inside a data folder given on the command line.
    static std::string pathIn(const std::string& dataDir);

    // The store that game code reads and writes. If none was set, an in-memory store is opened and one
    // log line says that progress will not be kept.
    static ProgressStore& current();
    static void setCurrent(std::unique_ptr<ProgressStore> store);

    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Absent keys, and keys holding a value of another type, read as the fallback.
    int getInt(std::string_view key, int fallback = 0);
    float getFloat(std::string_view key, float fallback = 0);
    std::string getString(std::string_view key, std::string_view fallback = "");
    bool hasKey(std::string_view key);

    // Each write replaces the key's value, whatever its type was, and is committed before returning.
    // A failed write leaves the previous value in place. The first of a run of failed writes is logged
    // with the key and the reason; the run's count is logged when a write succeeds again or the store
    // closes.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // The file path, or ":memory:" for the store that keeps nothing.
    const std::string& path() const { return path_; }
    // False when the store was read into memory because its file cannot be written.
    bool savesChanges() const { return savesChanges_; }

    // How long a write waits for another instance's lock before it counts as failed.
    void setLockWait(int milliseconds);
    static constexpr int defaultLockWaitMs = 1000;

private:
    ProgressStore(sqlite3* db, std::string path);
    // Sets the journal, creates the table if needed and prepares the statements; closes db on failure.
    // onFile: db is the file itself (not a copy in memory), so it takes the write-ahead log.
    static std::unique_ptr<ProgressStore> start(sqlite3* db, const std::string& path, bool onFile, std::string& error);
    // The store's file copied into memory, for a file that can be read but not written.
    static std::unique_ptr<ProgressStore> openCopy(const std::string& path, std::string& error);

    // Steps the lookup of key and returns the SQLite type of its value, or 0 when the key is absent.
    // The caller reads column 0 of select_ and then resets it.
    int lookUp(std::string_view key);
    // Steps the bound upsert_ and resets it; a failure is logged with the key.
    void commitWrite(std::string_view key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    bool savesChanges_ = true;
    long long failedWrites_ = 0;  // in the current run of failed writes
};

}
