// Private to the store: whether an opened SQLite file holds a progress store, and moving one aside.
#pragma once

#include <string>

struct sqlite3;

namespace pel::detail {

// The table of the progress store: one typed value per key. The value column has no declared type,
// so SQLite keeps each value's own type (integer, real or text) as written.
inline constexpr const char* kStoreSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

enum class StoreFileState {
    Usable,      // holds the store's table (or one of the same meaning) and passes SQLite's quick check,
                 // or holds no table at all
    Unreadable,  // not SQLite (a stray byte included), damaged, or another program's database
    Failed,      // could not be checked (locked, unreadable, I/O error): says nothing about the content
};

struct StoreFileCheck {
    StoreFileState state = StoreFileState::Failed;
    std::string reason;
};

// Checks the file at path without changing it: a write-ahead log left by a crash stays where it is, so
// that an unreadable file can be moved aside as it was found.
StoreFileCheck checkStoreFile(const std::string& path);

// A read-only connection to the store's file, also on read-only media where SQLite cannot create the
// files that share a write-ahead log (then the file is read as it is); nullptr with the reason.
sqlite3* openForReading(const std::string& path, std::string& error);

struct MoveAside {
    std::string movedTo;  // empty when the move failed
    std::string error;
};

// Renames path, and any SQLite side files next to it (-wal, -shm, -journal) alongside, to
// "<path>.unreadable-YYYYMMDD-HHMMSS", adding -1, -2... when that name is taken.
MoveAside moveAside(const std::string& path);

}
