// Checking a progress store file with SQLite's quick check and its table layout; moving a bad one aside.
#include "engine/store/detail/store_file.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace pel::detail {
namespace {

bool isContentFault(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The first column of a query's first row as text, or SQLite's message when rc is not SQLITE_OK.
struct TextAnswer {
    int rc = SQLITE_OK;
    std::string text;
};

TextAnswer askText(sqlite3* db, const char* sql)
{
    TextAnswer answer;
    sqlite3_stmt* stmt = nullptr;
    answer.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (answer.rc == SQLITE_OK) {
        answer.rc = sqlite3_step(stmt);
        if (answer.rc == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(stmt, 0))
                answer.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            answer.rc = SQLITE_OK;
        } else if (answer.rc == SQLITE_DONE) {
            answer.rc = SQLITE_OK;
        }
    }
    if (answer.rc != SQLITE_OK) answer.text = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return answer;
}

StoreFileCheck failure(const TextAnswer& answer)
{
    return {isContentFault(answer.rc) ? StoreFileState::Unreadable : StoreFileState::Failed, answer.text};
}

bool taken(const fs::path& p)
{
    std::error_code ec;
    // symlink_status so that a dangling link counts as taken too.
    return fs::exists(fs::symlink_status(p, ec));
}

const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

bool takenWithSideFiles(const std::string& path)
{
    if (taken(path)) return true;
    for (const char* side : kSideFiles)
        if (taken(path + side)) return true;
    return false;
}

// SQLite's check lists one problem per line, under "*** in database main ***" headings; the log gets
// the first problem and a count of the rest.
std::string firstProblem(const std::string& report)
{
    std::vector<std::string> problems;
    std::size_t start = 0;
    while (start <= report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) problems.push_back(std::move(line));
        start = end + 1;
    }
    if (problems.empty()) return report;
    if (problems.size() == 1) return problems[0];
    return problems[0] + " and " + std::to_string(problems.size() - 1) + " more problems";
}

std::string timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}

namespace {

bool hasTextAffinity(const std::string& declared)
{
    // SQLite's own affinity rules: INT first, then CHAR, CLOB or TEXT.
    std::string upper;
    for (char c : declared) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("INT") == std::string::npos &&
           (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
               upper.find("TEXT") != std::string::npos);
}

bool hasNoAffinity(const std::string& declared)
{
    std::string upper;
    for (char c : declared) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.empty() || upper.find("BLOB") != std::string::npos;
}

// The table holds the store when it means the same as ours: exactly a text key that is unique (the
// primary key, or a unique column) and a value column that keeps each value's own type. Case, spelling
// of the types and extra constraints do not matter.
StoreFileCheck checkLayout(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db,
        "SELECT lower(c.name), c.type, c.pk, "
        "  EXISTS (SELECT 1 FROM pragma_index_list('prefs') i WHERE i.\"unique\" AND "
        "          (SELECT count(*) FROM pragma_index_info(i.name)) = 1 AND "
        "          (SELECT lower(name) FROM pragma_index_info(i.name)) = lower(c.name)) "
        "FROM pragma_table_info('prefs') c ORDER BY c.cid",
        -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        StoreFileCheck failed{isContentFault(rc) ? StoreFileState::Unreadable : StoreFileState::Failed, sqlite3_errmsg(db)};
        sqlite3_finalize(stmt);
        return failed;
    }
    std::string layout;
    bool keyFits = false, valueFits = false;
    int columns = 0, primaryKeys = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        std::string name = text(0), type = text(1);
        int pk = sqlite3_column_int(stmt, 2);
        bool unique = sqlite3_column_int(stmt, 3) != 0;
        ++columns;
        if (pk) ++primaryKeys;
        if (name == "key") keyFits = hasTextAffinity(type) && (pk || unique);
        if (name == "value") valueFits = hasNoAffinity(type) && !pk;
        layout += (layout.empty() ? "" : ", ") + name + " " + type;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return {StoreFileState::Failed, sqlite3_errmsg(db)};
    if (columns == 0) return {StoreFileState::Unreadable, "no table prefs"};
    if (columns != 2 || !keyFits || !valueFits || primaryKeys > 1)
        return {StoreFileState::Unreadable, "table prefs has other columns (" + layout + ")"};
    return {StoreFileState::Usable, {}};
}

StoreFileCheck checkOpened(sqlite3* db)
{
    TextAnswer check = askText(db, "PRAGMA quick_check");
    if (check.rc != SQLITE_OK) return failure(check);
    if (check.text != "ok") return {StoreFileState::Unreadable, "quick check: " + firstProblem(check.text)};

    // A database without any table holds nothing to keep (a file created just before a crash, say).
    TextAnswer tables = askText(db, "SELECT count(*) FROM sqlite_schema");
    if (tables.rc != SQLITE_OK) return failure(tables);
    if (tables.text == "0") return {StoreFileState::Usable, {}};

    return checkLayout(db);
}

StoreFileCheck checkWith(const std::string& path, int flags, int& rc)
{
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    StoreFileCheck result;
    if (rc != SQLITE_OK) {
        result = {StoreFileState::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    } else {
        sqlite3_busy_timeout(db, 1000);
        // The last connection to close would otherwise fold the log into the file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        result = checkOpened(db);
        rc = sqlite3_errcode(db);
    }
    sqlite3_close(db);
    return result;
}

// "file:" URI of a path, for SQLite's query parameters.
std::string uriOf(const std::string& path)
{
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri;
}

bool startsLikeSqlite(const std::string& path)
{
    // Every SQLite file starts with this header; a shorter or different file is not a store, though
    // SQLite would read a few stray bytes as an empty database and write over them.
    static const char magic[] = "SQLite format 3";
    std::ifstream in(path, std::ios::binary);
    char header[sizeof magic] = {};
    in.read(header, sizeof header);
    return in.gcount() == sizeof header && std::memcmp(header, magic, sizeof magic) == 0;
}

}

sqlite3* openForReading(const std::string& path, std::string& error)
{
    for (bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        std::string name = immutable ? uriOf(path) + "?immutable=1" : path;
        int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) return db;
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
    }
    return nullptr;
}

StoreFileCheck checkStoreFile(const std::string& path)
{
    if (!startsLikeSqlite(path)) return {StoreFileState::Unreadable, "not an SQLite database"};
    int rc = SQLITE_OK;
    StoreFileCheck result = checkWith(path, SQLITE_OPEN_READONLY, rc);
    // A hot rollback journal can only be undone by a writer; rolling it back is SQLite's own recovery.
    if (result.state == StoreFileState::Failed && (rc & 0xff) == SQLITE_READONLY)
        result = checkWith(path, SQLITE_OPEN_READWRITE, rc);
    // Read-only media or a full disk with a write-ahead log: SQLite cannot make the files it shares
    // the log through, but the file can be read as it is.
    if (result.state == StoreFileState::Failed && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        result = checkWith(uriOf(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
    return result;
}

MoveAside moveAside(const std::string& path)
{
    const std::string base = path + ".unreadable-" + timestamp();
    std::string target = base;
    for (int n = 1; takenWithSideFiles(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return {{}, ec.message()};
    // A journal or WAL left beside the bad file belongs to it; left in place, SQLite would replay it
    // into the fresh store.
    for (const char* side : kSideFiles) {
        if (!taken(path + side)) continue;
        fs::rename(path + side, target + side, ec);
        if (ec) return {{}, "moved the file to " + target + " but not its " + side + " file: " + ec.message()};
    }
    return {target, {}};
}

}
