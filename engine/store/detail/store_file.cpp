// Checking a progress store file with SQLite's quick check and its table layout; moving a bad one aside.
#include "engine/store/detail/store_file.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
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

StoreFileCheck checkOpened(sqlite3* db)
{
    TextAnswer check = askText(db, "PRAGMA quick_check");
    if (check.rc != SQLITE_OK) return failure(check);
    if (check.text != "ok") return {StoreFileState::Unreadable, "quick check: " + firstProblem(check.text)};

    // A database without any table holds nothing to keep (a file created just before a crash, say).
    TextAnswer tables = askText(db, "SELECT count(*) FROM sqlite_schema");
    if (tables.rc != SQLITE_OK) return failure(tables);
    if (tables.text == "0") return {StoreFileState::Usable, {}};

    TextAnswer layout = askText(db,
        "SELECT group_concat(name || ' ' || type || ' ' || pk, ', ') FROM pragma_table_info('prefs')");
    if (layout.rc != SQLITE_OK) return failure(layout);
    if (layout.text.empty()) return {StoreFileState::Unreadable, "no table prefs"};
    if (layout.text != "key TEXT 1, value  0")
        return {StoreFileState::Unreadable, "table prefs has other columns (" + layout.text + ")"};
    return {StoreFileState::Usable, {}};
}

StoreFileCheck checkWith(const std::string& path, int flags, int& rc)
{
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    StoreFileCheck result;
    if (rc != SQLITE_OK) {
        result = {StoreFileState::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    } else {
        // The last connection to close would otherwise fold the log into the file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        result = checkOpened(db);
        rc = sqlite3_errcode(db);
    }
    sqlite3_close(db);
    return result;
}

}

StoreFileCheck checkStoreFile(const std::string& path)
{
    int rc = SQLITE_OK;
    StoreFileCheck result = checkWith(path, SQLITE_OPEN_READONLY, rc);
    // A hot rollback journal can only be undone by a writer; rolling it back is SQLite's own recovery.
    if (result.state == StoreFileState::Failed && (rc & 0xff) == SQLITE_READONLY)
        result = checkWith(path, SQLITE_OPEN_READWRITE, rc);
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
