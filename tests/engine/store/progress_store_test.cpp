// Tests of the progress store: defaults, typed round trips, durability, unreadable files, failed writes.
#include "engine/store/progress_store.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

namespace fs = std::filesystem;
using pel::Log;
using pel::ProgressStore;

namespace {

// Drives a ProgressStore against real SQLite files, for the most part in a temporary folder made
// for the test, and checks what it returns, what it logs and what is left on disk. The helpers
// work around the store: they read and write raw bytes, open SQLite connections of their own, and
// fork children that exit without cleanup. A Log::Capture is created before the action whose lines
// are counted, so its place in a test matters. To prove that a value reached the file, tests close
// and reopen the store or ask another connection.
std::string readBytes(const fs::path& path)
{
    // Stream-buffer iterators keep whitespace and nul bytes. A file that cannot be opened reads as
    // an empty string, so two missing files would compare equal.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    // Truncation drops whatever the file held before. The stream closes on return, so the bytes
    // are written out before the caller opens a store on them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string randomBytes(std::size_t count, unsigned seed)
{
    // The standard fixes the output of mt19937, so a given seed yields the same bytes on every run
    // and a failure can be repeated.
    std::mt19937 engine(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xff);
    return bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void execSql(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // SQLite allocates the message, so it must be released here; the call accepts null, which is
    // what success leaves.
    sqlite3_free(message);
    sqlite3_close(db);
}

// The stored value and its SQLite type as another connection sees them on disk, if the key is there.
struct DiskRow {
    std::string type;
    std::string value;
};

// Gives nullopt when the file cannot be opened, when it has no matching prefs table and when the
// key has no row, so callers cannot tell these apart.
std::optional<DiskRow> readOnDisk(const fs::path& path, const std::string& key)
{
    sqlite3* db = nullptr;
    // Read-only mode keeps the check from creating a missing file, which a plain sqlite3_open
    // would do.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails, and that handle still has to be
        // closed.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* stmt = nullptr;
    std::optional<DiskRow> row;
    // typeof reports how the value is stored, such as "integer" or "real". The value itself is
    // fetched as text, so a stored integer 3 comes back as "3".
    if (sqlite3_prepare_v2(db, "SELECT typeof(value), value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            row = DiskRow{reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))};
    }
    // Must come before the close, because sqlite3_close refuses a connection that still has
    // statements. Finalizing null, after a failed prepare, does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

// The files that a recovery moved aside, main files only (no -wal, -shm, -journal).
std::vector<fs::path> movedAside(const fs::path& dir)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("progress.sqlite.unreadable-", 0) != 0) continue;
        // Companion files share the prefix of the main file, and counting them would make one
        // recovery look like several.
        if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
        found.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the indexes used by callers
    // repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Opens a store in a child process, writes, and ends the child without closing anything, as a crash would.
void writeInChildThenDie(const fs::path& path, const std::function<void(ProgressStore&)>& writes)
{
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = ProgressStore::open(path.string());
        if (!store) _exit(2);
        writes(*store);
        // _exit runs no destructors, so the connection stays unclosed. Returning normally would
        // destroy the store, and SQLite's last close would fold the write-ahead log into the main
        // file.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Test failures recorded in the child never reach this process, so the exit status is the only
    // report. Death by a signal fails here; a store that did not open shows up as code 2 below.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

// Gives each test a folder of its own. The file named by path does not exist until the test
// creates it, and a test may point path elsewhere below dir before opening a store.
class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/pelagora-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir / "progress.sqlite";
    }

    // Runs after the test body's local stores are destroyed, so their connections are closed
    // before the files go.
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<ProgressStore> openStore()
    {
        auto store = ProgressStore::open(path.string());
        // ASSERT macros need a function returning void, so this only records the failure. Callers
        // must check for null before they use the result.
        EXPECT_NE(store, nullptr) << path;
        return store;
    }

    fs::path dir;
    fs::path path;
};

TEST_F(ProgressStoreTest, FirstRunReadsEveryKeyAsItsDefault)
{
    // Starts before the store opens, so that a line logged while creating the file would be caught
    // too.
    Log::Capture log;
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Current Level"), 0);
    EXPECT_EQ(store->getInt("Location"), 0);
    EXPECT_EQ(store->getInt("SeaSick"), 0);
    EXPECT_EQ(store->getInt("Sea Sick"), 0);
    EXPECT_EQ(store->getFloat("MusicVolume", 0.75f), 0.75f);
    EXPECT_EQ(store->getString("OAStage"), "");
    EXPECT_EQ(store->getString("nutrient"), "");
    // The same key answered 0 above, so reading with a default neither stores nor remembers that
    // default.
    EXPECT_EQ(store->getInt("Location", 7), 7);
    EXPECT_EQ(store->getString("OAStage", "none"), "none");
    EXPECT_FALSE(store->hasKey("Current Level"));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // No set call was made: opening the store is enough to create the file.
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ProgressStoreTest, CreatesMissingParentFolders)
{
    // None of these folders exist yet. They lie below dir, so TearDown removes them as well.
    path = dir / "data" / "pelagora" / "progress.sqlite";
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("Location", 2);
    EXPECT_EQ(store->getInt("Location"), 2);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ProgressStoreTest, ValuesOfEachTypeRoundTripThroughTheFile)
{
    const int ints[] = {0, 1, -1, 4, INT_MAX, INT_MIN};
    // Includes the smallest normal and the largest finite float, and 0.1f, which has no exact
    // binary form. SQLite keeps reals as doubles, and float to double and back is exact, so the
    // comparison can demand equality.
    const float floats[] = {0.75f, 0.0f, 1.0f, -2.5f, 1.17549435e-38f, 3.40282347e38f, 0.1f};
    // The explicit length of 10 keeps the embedded nul and the six letters after it; built from
    // the literal alone, the string would end at "nul".
    const std::string texts[] = {"", "Lab", "AFrame", std::string("nul\0inside", 10), "Südsee \xF0\x9F\x8C\x8A", " padded "};
    {
        // The enclosing block closes this store, so the values read further down must come from
        // the file.
        auto store = openStore();
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < std::size(ints); ++i) store->setInt("int " + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i) store->setFloat("float " + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(texts); ++i) store->setString("text " + std::to_string(i), texts[i]);
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    // The fallback 99 is not among the stored numbers, so a lost key cannot pass, not even where 0
    // was stored.
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->getInt("int " + std::to_string(i), 99), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(store->getFloat("float " + std::to_string(i), 99), floats[i]);
    for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(store->getString("text " + std::to_string(i), "?"), texts[i]);
    // An empty text is a stored value, not an absent key.
    EXPECT_TRUE(store->hasKey("text 0"));
    EXPECT_EQ(store->getString("text 0", "fallback"), "");
}

TEST_F(ProgressStoreTest, AKeyHoldsOneValueOfOneType)
{
    auto store = openStore();
    ASSERT_TRUE(store);

    store->setInt("k", 3);
    // A value of another type counts as no match: the caller's fallback comes back, not 3
    // converted to 3.0.
    EXPECT_EQ(store->getFloat("k", 0.5f), 0.5f);
    EXPECT_EQ(store->getString("k", "x"), "x");

    // 1.0 looks like an integer but was written as a float.
    store->setFloat("k", 1.0f);
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getFloat("k"), 1.0f);

    // Text that looks like a number stays text.
    store->setString("k", "12");
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getFloat("k", -1), -1);
    EXPECT_EQ(store->getString("k"), "12");

    store->setInt("k", 5);
    EXPECT_EQ(store->getInt("k"), 5);
    EXPECT_EQ(store->getString("k", "x"), "x");
    // Checks the stored type itself: after a float and a text under this key, the last setInt must
    // leave an integer in the row.
    auto row = readOnDisk(path, "k");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, "integer");
}

TEST_F(ProgressStoreTest, SimilarKeysAreIndependent)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    // The keys differ only in case, a space, a trailing space or a tab. They get 1 to 5 in turn,
    // and reading starts after the last write, so if "seasick" shared a row with "SeaSick", the
    // first read would give 3 and not 1.
    const char* keys[] = {"SeaSick", "Sea Sick", "seasick", "SeaSick ", "Sea\tSick"};
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) store->setInt(keys[i], i + 1);
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) EXPECT_EQ(store->getInt(keys[i]), i + 1) << keys[i];

    store->setInt("SeaSick", 3);
    EXPECT_EQ(store->getInt("Sea Sick"), 2);
    store->setInt("Sea Sick", 0);
    EXPECT_EQ(store->getInt("SeaSick"), 3);
}

TEST_F(ProgressStoreTest, SqlInKeysAndValuesIsStoredVerbatim)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    // A row for the SQL texts to damage: if run as statements, the first would drop its table and
    // the last would set it to 0. Finding 3 at the end shows that neither happened.
    store->setInt("Current Level", 3);
    const std::string hostile[] = {
        "'); DROP TABLE prefs; --",
        "\" OR 1=1 --",
        "?1 ?2 :name @x $y %s",
        "x'; UPDATE prefs SET value = 0; SELECT '",
    };
    for (const auto& text : hostile) {
        SCOPED_TRACE(text);
        // The text serves as both key and value, so one call covers both places.
        store->setString(text, text);
        // Writes the value back unchanged, which shows that the table still takes reads and writes
        // after the text went in.
        store->setInt("Current Level", store->getInt("Current Level"));
        EXPECT_EQ(store->getString(text), text);
        auto row = readOnDisk(path, text);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value, text);
    }
    EXPECT_EQ(store->getInt("Current Level"), 3);
}

TEST_F(ProgressStoreTest, AWriteIsOnDiskBeforeItReturns)
{
    auto writer = openStore();
    ASSERT_TRUE(writer);
    writer->setInt("Current Level", 3);
    writer->setFloat("MusicVolume", 0.25f);
    writer->setString("OAStage", "Lab");

    // Another connection sees the rows while the writer is still open.
    auto level = readOnDisk(path, "Current Level");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->type, "integer");
    EXPECT_EQ(level->value, "3");
    auto volume = readOnDisk(path, "MusicVolume");
    ASSERT_TRUE(volume);
    // Only the storage type is checked here; the number is compared after reopening, which avoids
    // depending on how SQLite prints a real.
    EXPECT_EQ(volume->type, "real");
    auto stage = readOnDisk(path, "OAStage");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->value, "Lab");

    // Closes the writer first, so that the reader's answers cannot come from the writer's memory.
    writer.reset();
    auto reader = openStore();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getInt("Current Level"), 3);
    EXPECT_EQ(reader->getFloat("MusicVolume", 0.75f), 0.25f);
    EXPECT_EQ(reader->getString("OAStage"), "Lab");
}

TEST_F(ProgressStoreTest, WritesSurviveAProcessThatDiesWithoutClosing)
{
    // Runs in the child, whose memory is gone when it exits, so the values found by the parent can
    // only have come through the files.
    writeInChildThenDie(path, [](ProgressStore& store) {
        store.setInt("Current Level", 2);
        store.setString("nutrient", "Lab");
    });
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Current Level"), 2);
    EXPECT_EQ(store->getString("nutrient"), "Lab");
}

// The make function builds the file at the path it is given. The name labels failures and is also
// used as the folder name for the case, so names must be distinct and valid in a path.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST_F(ProgressStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts)
{
    // Three kinds of input: bytes that are no database, valid databases whose tables are not the
    // store's, and a real store with damaged pages.
    const UnreadableCase cases[] = {
        {"random bytes", [](const fs::path& p) { writeBytes(p, randomBytes(5000, 7)); }},
        {"a single stray byte", [](const fs::path& p) { writeBytes(p, "x"); }},
        {"a text file", [](const fs::path& p) { writeBytes(p, "Current Level=4\n"); }},
        {"another program's database", [](const fs::path& p) { execSql(p, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');"); }},
        {"a prefs table of another layout",
            [](const fs::path& p) { execSql(p, "CREATE TABLE prefs (name TEXT, level INTEGER); INSERT INTO prefs VALUES ('a', 1);"); }},
        {"a damaged store",
            [](const fs::path& p) {
                {
                    auto store = ProgressStore::open(p.string());
                    ASSERT_TRUE(store);
                    // 400 values of 200 bytes come to 80,000 bytes, which spreads the table well
                    // past the part of the file that stays intact.
                    for (int i = 0; i < 400; ++i) store->setString("key " + std::to_string(i), std::string(200, 'v'));
                }
                // Read only after the inner block has closed the store, when SQLite has moved the
                // log's contents into the main file.
                std::string bytes = readBytes(p);
                // Also guards the subtraction below: the size is unsigned, and a file under 8192
                // bytes would wrap it to a huge count.
                ASSERT_GT(bytes.size(), 16384u);
                // Scribble over the pages after the first, keeping SQLite's header intact.
                const std::string noise = randomBytes(bytes.size() - 8192, 11);
                // Replaces everything from byte 8192 to the end with as much noise, so the file
                // keeps its length.
                bytes.replace(8192, noise.size(), noise);
                writeBytes(p, bytes);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate folder for each case keeps the count of moved files free of those from
        // earlier cases.
        const fs::path caseDir = dir / c.name;
        fs::create_directories(caseDir);
        const fs::path file = caseDir / "progress.sqlite";
        c.make(file);
        // Taken before the store opens, as the reference for showing that the move kept every
        // byte.
        const std::string original = readBytes(file);

        // Starts after make, because the damaged-store case opens a store of its own and only the
        // recovery's lines should count.
        Log::Capture log;
        auto store = ProgressStore::open(file.string());
        ASSERT_TRUE(store);

        const auto moved = movedAside(caseDir);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(readBytes(moved[0]) == original) << "moved file differs";
        ASSERT_EQ(log.lines().size(), 1u);
        // One log entry must also be one line of text, naming both the new place and the original
        // path.
        EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(moved[0].string()), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];

        EXPECT_FALSE(store->hasKey("Current Level"));
        store->setInt("Current Level", 1);
        // Closes the fresh store so that the next open has to read it back from disk.
        store.reset();
        auto reopened = ProgressStore::open(file.string());
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->getInt("Current Level"), 1);
        // Still one: the replacement is a proper store, so opening it again must not trigger a
        // second move.
        EXPECT_EQ(movedAside(caseDir).size(), 1u);
    }
}

TEST_F(ProgressStoreTest, EachUnreadableFileGetsANameOfItsOwn)
{
    const std::string first = randomBytes(3000, 1);
    const std::string second = randomBytes(3000, 2);
    writeBytes(path, first);
    // The returned pointer is a temporary that dies at the end of the statement, so the fresh
    // store is closed before the next line of the test overwrites its file.
    ASSERT_TRUE(openStore());
    writeBytes(path, second);
    ASSERT_TRUE(openStore());

    const auto moved = movedAside(dir);
    ASSERT_EQ(moved.size(), 2u);
    const std::string a = readBytes(moved[0]);
    const std::string b = readBytes(moved[1]);
    // Accepts either order, since sorting by name need not follow the order in which the files
    // were moved.
    EXPECT_TRUE((a == first && b == second) || (a == second && b == first));
}

TEST_F(ProgressStoreTest, ALogLeftBesideADamagedFileMovesWithIt)
{
    {
        // Closing at the end of the block puts these rows in the main file, leaving the child's
        // later write alone in the log.
        auto store = openStore();
        ASSERT_TRUE(store);
        for (int i = 0; i < 400; ++i) store->setString("key " + std::to_string(i), std::string(200, 'v'));
    }
    // The last write lives only in the write-ahead log of a process that died.
    writeInChildThenDie(path, [](ProgressStore& store) { store.setInt("Current Level", 4); });
    const std::string walPath = path.string() + "-wal";
    ASSERT_TRUE(fs::exists(walPath));
    // Copied before the store reopens. Only the main file is damaged below, so this log stays
    // intact and still holds Current Level.
    const std::string wal = readBytes(walPath);
    std::string bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 16384u);
    const std::string noise = randomBytes(bytes.size() - 8192, 5);
    bytes.replace(8192, noise.size(), noise);
    writeBytes(path, bytes);

    auto store = openStore();
    ASSERT_TRUE(store);
    // Would be true if the old log, left behind under the same name, were applied to the fresh
    // file.
    EXPECT_FALSE(store->hasKey("Current Level"));
    EXPECT_FALSE(store->hasKey("key 0"));
    const auto moved = movedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(readBytes(moved[0]) == bytes) << "moved file differs";
    // The log must carry the moved file's exact name plus "-wal", because that is how SQLite pairs
    // the two.
    EXPECT_TRUE(readBytes(moved[0].string() + "-wal") == wal) << "moved log differs";
}

TEST_F(ProgressStoreTest, AnEmptyFileIsUsedAsIs)
{
    // SQLite treats a file of zero bytes as an empty database, so nothing needs moving, unlike the
    // single stray byte tested above.
    writeBytes(path, "");
    Log::Capture log;
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("Location", 3);
    EXPECT_EQ(store->getInt("Location"), 3);
    EXPECT_TRUE(movedAside(dir).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgressStoreTest, AFolderThatCannotBeCreatedGivesNoStoreAndOneLine)
{
    // A regular file where a folder should be: fails for every user, root included.
    writeBytes(dir / "blocker", "x");
    path = dir / "blocker" / "pelagora" / "progress.sqlite";
    Log::Capture log;
    auto store = ProgressStore::open(path.string());
    EXPECT_EQ(store, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path.string()), std::string::npos) << log.lines()[0];
    // This is SQLite's own text for a file it cannot open, so the line has to pass on the cause as
    // well as the path.
    EXPECT_NE(log.lines()[0].find("unable to open database file"), std::string::npos) << log.lines()[0];
}

TEST_F(ProgressStoreTest, AFailedWriteIsLoggedAndKeepsTheOldValue)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("Current Level", 1);

    // Another connection holding the write lock past the wait makes the next writes fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the write lock at once, where a plain BEGIN would wait until the first
    // statement needs it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shortens the wait so that the two blocked writes below give up quickly.
    store->setLockWait(20);
    Log::Capture log;
    store->setInt("Current Level", 2);
    store->setString("OAStage", "Lab");
    // The first failure says why; the rest are counted.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"Current Level\""), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("database is locked"), std::string::npos) << log.lines()[0];
    // The failed write of 2 must not show through: reading gives the value that was last saved,
    // and the new key stays absent.
    EXPECT_EQ(store->getInt("Current Level"), 1);
    EXPECT_FALSE(store->hasKey("OAStage"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store->setInt("Current Level", 2);
    EXPECT_EQ(store->getInt("Current Level"), 2);
    // The capture is still the one from before the failures, so the total is two: the first
    // failure and the recovery. The count of 2 in the message covers Current Level and OAStage.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[1].find("saving works again after 2 failed writes"), std::string::npos) << log.lines()[1];
}

// Runs body in a child process and returns its exit code (the child's own checks, as a number).
int inChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal maps to 100 plus its number, so signal 11 gives 111. Bodies should return
    // codes below 100 to stay distinct from these.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(ProgressStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWrites = 300;
    // The pipe is the starting gate: each child blocks in read until the parent writes.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    for (char who : {'a', 'b'}) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            char go = 0;
            // Takes a single byte, leaving the other one for the second child.
            if (read(ready[0], &go, 1) != 1) _exit(3);
            Log::Capture log;
            auto store = ProgressStore::open(path.string());
            if (!store || !store->savesChanges()) {
                for (const auto& line : log.lines()) std::fprintf(stderr, "%c: %s\n", who, line.c_str());
                _exit(2);
            }
            // Keys run from a0 to a299 and from b0 to b299, so the processes compete for the file
            // but never for a row, and 600 rows must exist at the end.
            for (int i = 0; i < kWrites; ++i) store->setInt(std::string(1, who) + std::to_string(i), i);
            // Any logged line counts as a failure, even if the writes later succeeded. Code 4
            // tells this apart from 2, a store that did not open or does not save, and 3, no start
            // byte.
            if (log.lines().empty()) _exit(0);
            for (const auto& line : log.lines()) std::fprintf(stderr, "%c: %s\n", who, line.c_str());
            _exit(4);
        }
        children.push_back(child);
    }
    // Both start at the same moment, the store not yet created.
    ASSERT_EQ(write(ready[1], "gg", 2), 2);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child exit " << status;
    }
    close(ready[0]);
    close(ready[1]);
    auto store = openStore();
    ASSERT_TRUE(store);
    // The fallback -1 is never a stored value, so a lost key fails even where 0 was expected.
    for (char who : {'a', 'b'})
        for (int i = 0; i < kWrites; ++i) ASSERT_EQ(store->getInt(std::string(1, who) + std::to_string(i), -1), i) << who << i;
}

TEST_F(ProgressStoreTest, AStoreWhoseTableMeansTheSameIsKept)
{
    // The layouts differ in letter case, in declared types and in how the key is made unique, but
    // each has a unique key column and a value column in that order.
    const char* layouts[] = {
        "CREATE TABLE prefs (key text primary key, value)",
        "CREATE TABLE prefs (KEY VARCHAR(64) NOT NULL UNIQUE, Value BLOB)",
        "CREATE TABLE prefs (key TEXT NOT NULL, value NOT NULL, PRIMARY KEY (key))",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        // Removing a missing file is no error, so the first pass works too. In later passes the
        // previous store has already been destroyed at the end of the loop body.
        fs::remove(path);
        execSql(path, (std::string(layout) + "; INSERT INTO prefs VALUES ('Current Level', 4);").c_str());
        Log::Capture log;
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("Current Level"), 4);
        // Reading alone would not prove the layout usable; replacing an existing row also has to
        // work on it.
        store->setInt("Current Level", 5);
        EXPECT_EQ(store->getInt("Current Level"), 5);
        EXPECT_TRUE(movedAside(dir).empty());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// A store that can be read but not written keeps the progress for the session, says so once, and
// never writes the file. Run in a child: as root, the child gives up root so that permissions hold.
TEST_F(ProgressStoreTest, AStoreThatCannotBeWrittenIsReadWithOneLine)
{
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        store->setInt("Current Level", 3);
    }
    // Taken once the store is closed, so that it is the settled file against which both cases are
    // compared.
    const std::string before = readBytes(path);
    struct Case {
        const char* name;
        // Called inside the child, so that limits on the process, such as dropped root rights, end
        // with it.
        std::function<void()> limit;
    };
    const Case cases[] = {
        {"read-only media",
            [&] {
                fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                // The folder loses write permission as well, because SQLite creates its log and
                // journal files beside the database.
                fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                // Root ignores permission bits, so the child must give it up. The group goes
                // first, since after setuid the process may no longer change it.
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
            }},
        {"a full disk",
            [] {
                // Exceeding the size limit normally kills the process with this signal; ignoring
                // it makes the write call return an error, as on a full disk.
                signal(SIGXFSZ, SIG_IGN);
                // A limit of zero bytes makes every write of data to a regular file fail.
                rlimit none{0, 0};
                setrlimit(RLIMIT_FSIZE, &none);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int result = inChild([&] {
            c.limit();
            Log::setEcho(false);
            Log::Capture log;
            // Prints the captured lines before handing back the code, because the parent sees
            // nothing but a number.
            auto failed = [&](int code) {
                for (const auto& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
                return code;
            };
            auto store = ProgressStore::open(path.string());
            if (!store) return failed(2);
            if (store->getInt("Current Level") != 3) return failed(3);
            // The values alternate between 4 and 5, so no call repeats the value before it.
            for (int i = 0; i < 600; ++i) store->setInt("Current Level", 4 + i % 2);
            // Destroyed before the lines are counted, so that anything logged while closing is
            // included.
            store.reset();
            // One line when it opened (or at the first failed write), at most a count after.
            if (log.lines().empty() || log.lines().size() > 2) return failed(4);
            return 0;
        });
        EXPECT_EQ(result, 0);
        // The permission changes outlive the child. Undoing them lets TearDown delete the folder
        // and makes the next case fail by its own limit, not by leftover permissions.
        fs::permissions(dir, fs::perms::owner_all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(readBytes(path) == before) << "the file changed";
    }
}

TEST(ProgressStorePaths, DefaultPathFollowsXdgThenHome)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointers from getenv. Later the pointers are only
    // tested for null, which tells an unset variable from an empty one.
    const std::string xdgBefore = savedXdg ? savedXdg : "";
    const std::string homeBefore = savedHome ? savedHome : "";

    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is used; unset, empty and relative values all lead to the
    // folder under HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/pelagora/progress.sqlite"},
        {nullptr, "/home/sailor/.local/share/pelagora/progress.sqlite"},
        {"", "/home/sailor/.local/share/pelagora/progress.sqlite"},
        {"relative/dir", "/home/sailor/.local/share/pelagora/progress.sqlite"},
    };
    setenv("HOME", "/home/sailor", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        // Does not stop the test on a mismatch, so the environment is still restored below.
        EXPECT_EQ(ProgressStore::defaultPath(), c.expected);
    }

    if (savedXdg) setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (savedHome) setenv("HOME", homeBefore.c_str(), 1);
    else unsetenv("HOME");

    EXPECT_EQ(ProgressStore::pathIn("/tmp/run"), "/tmp/run/progress.sqlite");
    // A trailing slash must not produce a doubled separator.
    EXPECT_EQ(ProgressStore::pathIn("/tmp/run/"), "/tmp/run/progress.sqlite");
}

TEST_F(ProgressStoreTest, CurrentStoreFallsBackToMemoryWithOneLine)
{
    // Clears whatever store may have been current before, so the fallback is what gets tested.
    ProgressStore::setCurrent(nullptr);
    {
        Log::Capture log;
        ProgressStore& memory = ProgressStore::current();
        memory.setInt("Location", 2);
        // A second call must reach the same in-memory store, and it must not log the warning
        // again.
        EXPECT_EQ(ProgressStore::current().getInt("Location"), 2);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("progress will not be kept"), std::string::npos) << log.lines()[0];
    }

    ProgressStore::setCurrent(openStore());
    ProgressStore::current().setInt("Location", 3);
    EXPECT_EQ(ProgressStore::current().path(), path.string());
    // Leaves no current store pointing into this test's folder, which TearDown deletes.
    ProgressStore::setCurrent(nullptr);

    auto reopened = openStore();
    ASSERT_TRUE(reopened);
    // 3 was set through the file store; the 2 written earlier to the in-memory store must not turn
    // up here.
    EXPECT_EQ(reopened->getInt("Location"), 3);
}

}
