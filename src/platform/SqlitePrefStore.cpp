#include "platform/SqlitePrefStore.h"

#include "platform/InProcessLockVfs.h"
#include "platform/Log.h"
#include "platform/WalCheckpointer.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace vt {
namespace {

// Marks the file as ours, so another program's database is refused instead of written.
constexpr std::int32_t kApplicationId = 0x56545046; // "VTPF"
constexpr int kSchemaVersion = 1;
// Commits between two background checkpoints: the WAL stays a few hundred KiB, well
// under the size limit, so a commit never has to truncate it either.
constexpr int kCommitsPerCheckpoint = 64;
constexpr std::int64_t kJournalSizeLimit = std::int64_t{4} * 1024 * 1024;
// Page size of a new store. A commit writes each page it changes whole into the WAL, and
// a write changes one small row: a quarter of SQLite's usual 4 KiB is a quarter of the
// bytes copied into the page cache and later written back. Rows of a few hundred bytes
// still fit a page; a store made with other pages keeps them.
constexpr int kNewStorePageSize = 1024;
// Seconds between two attempts to commit writes that failed.
constexpr double kRetrySeconds = 1.0;
// Unreadable rows named one by one in the log before the rest are only counted.
constexpr int kRowsNamedInLog = 10;
constexpr int kDefaultBusyTimeoutMs = 1000;
// SQLite's lock bytes sit at 1 GiB into the file; this one comes before any read.
constexpr off_t kPendingByte = 0x40000000;
// A lock held in this process (the checkpoint thread's) is let go within microseconds;
// SQLite's own busy wait sleeps a millisecond at least.
constexpr int kShortWaits = 200;
constexpr std::chrono::microseconds kShortWait{20};
constexpr std::chrono::milliseconds kLongWait{1};

constexpr const char* kCreateTable = "CREATE TABLE prefs("
                                     "key TEXT PRIMARY KEY NOT NULL, "
                                     "type TEXT NOT NULL CHECK(type IN ('int', 'text')), "
                                     "value NOT NULL"
                                     ") WITHOUT ROWID";
constexpr const char* kUpsertInt = "INSERT INTO prefs(key, type, value) VALUES(?1, 'int', ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kUpsertText = "INSERT INTO prefs(key, type, value) VALUES(?1, 'text', ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

struct QueryResult {
    int rc = SQLITE_OK;
    std::string message;
    std::optional<std::int64_t> intValue;
    std::optional<std::string> textValue;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

// Runs sql and keeps the first column of its first row, if any.
QueryResult Query(sqlite3* db, const char* sql) {
    QueryResult result;
    sqlite3_stmt* statement = nullptr;
    result.rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (result.rc == SQLITE_OK) {
        int rc = sqlite3_step(statement);
        while (rc == SQLITE_ROW) {
            if (!result.intValue && !result.textValue) {
                if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
                    result.intValue = sqlite3_column_int64(statement, 0);
                else
                    result.textValue = ColumnText(statement, 0);
            }
            rc = sqlite3_step(statement);
        }
        result.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (result.rc != SQLITE_OK) result.message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return result;
}

bool Exec(sqlite3* db, const std::string& sql, std::string& message) {
    char* text = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &text);
    if (rc != SQLITE_OK) message = text ? text : sqlite3_errstr(rc);
    sqlite3_free(text);
    return rc == SQLITE_OK;
}

enum class Schema { Empty, Ours, Foreign, Unreadable };

// Read-only look at the file: nothing here may write, since the file may not be ours.
Schema InspectSchema(sqlite3* db, std::string& reason) {
    const QueryResult appId = Query(db, "PRAGMA application_id");
    const QueryResult version = Query(db, "PRAGMA user_version");
    const QueryResult objects = Query(db, "SELECT count(*) FROM sqlite_schema");
    for (const QueryResult* r : {&appId, &version, &objects}) {
        if (r->rc != SQLITE_OK) {
            reason = r->message;
            return Schema::Unreadable;
        }
    }
    const std::int64_t id = appId.intValue.value_or(0);
    const std::int64_t ver = version.intValue.value_or(0);
    if (id == 0 && ver == 0 && objects.intValue.value_or(0) == 0) return Schema::Empty;
    if (id != kApplicationId) {
        reason = id == 0 ? "the database has no Vantorel preference marker (another program's database?)"
                         : "the database belongs to another program (application_id " + std::to_string(id) + ")";
        return Schema::Foreign;
    }
    if (ver != kSchemaVersion) {
        reason = ver > kSchemaVersion ? "schema version " + std::to_string(ver) + " is newer than this build (" +
                                            std::to_string(kSchemaVersion) + ")"
                                      : "unknown schema version " + std::to_string(ver);
        return Schema::Foreign;
    }

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &statement,
                           nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return Schema::Unreadable;
    }
    std::string columns;
    bool keyIsPrimary = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string name = ColumnText(statement, 0);
        if (name == "key") keyIsPrimary = sqlite3_column_int(statement, 1) == 1;
        columns += (columns.empty() ? "" : ", ") + name;
    }
    sqlite3_finalize(statement);
    if (columns.empty()) {
        reason = "table 'prefs' is missing";
        return Schema::Foreign;
    }
    if (columns != "key, type, value" || !keyIsPrimary) {
        reason = "table 'prefs' has columns (" + columns + "), expected (key, type, value) keyed by key";
        return Schema::Foreign;
    }
    return Schema::Ours;
}

// Reads (type, value) from columns first and first + 1. False for a row this build does
// not understand, e.g. written by hand; such a key reads as missing.
bool ReadValue(sqlite3_stmt* statement, int first, PrefEntry& entry) {
    const std::string type = ColumnText(statement, first);
    const int valueType = sqlite3_column_type(statement, first + 1);
    if (type == "int" && valueType == SQLITE_INTEGER) {
        const std::int64_t value = sqlite3_column_int64(statement, first + 1);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return false;
        entry.isText = false;
        entry.intValue = static_cast<std::int32_t>(value);
        entry.textValue.clear();
        return true;
    }
    if (type == "text" && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
        entry.isText = true;
        entry.intValue = 0;
        entry.textValue = ColumnText(statement, first + 1);
        return true;
    }
    return false;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null data pointer would bind SQL NULL; an empty view must stay an empty text.
    return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// A URI for the read-only look: every byte outside a safe set escaped, so no part of
// the path is read as a URI parameter.
std::string FileUri(const std::string& path, bool immutable) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[b >> 4];
            uri += hex[b & 15];
        }
    }
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return uri;
}

std::string SqliteReason(int rc, const std::string& message) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB: return "not a SQLite database (" + message + ")";
    case SQLITE_CORRUPT: return "the database is damaged (" + message + ")";
    case SQLITE_READONLY: return "the file or its directory is read-only (" + message + ")";
    default: return "cannot read (" + message + ")";
    }
}

// The whole check of an existing file, through a connection that cannot write. With no
// WAL beside it the file is opened immutable, so not even a journal or an index is
// created next to it; a WAL left by a crash is read with it. Sets empty for a database
// with nothing in it yet.
bool Validate(const std::string& path, bool hasWal, bool& empty, std::string& why) {
    sqlite3* db = nullptr;
    const int openRc = sqlite3_open_v2(FileUri(path, !hasWal).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    if (openRc != SQLITE_OK) {
        why = "cannot open (" + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(openRc)) + ")";
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    const QueryResult header = Query(db, "PRAGMA schema_version");
    if (header.rc != SQLITE_OK) {
        why = SqliteReason(header.rc, header.message);
        return false;
    }
    // Reads every page: a truncated file or a broken tree is caught here, not halfway
    // through a game.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &check, nullptr);
    std::string problems;
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(check)) {
        const std::string line = ColumnText(check, 0);
        if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
    }
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        why = SqliteReason(rc, message);
        return false;
    }
    if (!problems.empty()) {
        why = "the database is damaged (" + problems + ")";
        return false;
    }
    std::string reason;
    switch (InspectSchema(db, reason)) {
    case Schema::Foreign: why = "wrong schema: " + reason; return false;
    case Schema::Unreadable: why = "cannot read the schema (" + reason + ")"; return false;
    case Schema::Empty: empty = true; return true;
    case Schema::Ours: empty = false; break;
    }
    // The schema is the one this store writes, word for word and nothing beside it: a
    // read-only connection overlooks a broken constraint that a writer would refuse, and
    // a trigger added by hand would run on the game's writes.
    sqlite3_stmt* schema = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &schema, nullptr);
    int objects = 0;
    bool same = true;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(schema)) == SQLITE_ROW) {
            ++objects;
            same = same && ColumnText(schema, 0) == "table" && ColumnText(schema, 1) == "prefs" &&
                   ColumnText(schema, 2) == kCreateTable;
        }
    const std::string schemaMessage = sqlite3_errmsg(db);
    sqlite3_finalize(schema);
    if (rc != SQLITE_DONE) {
        why = SqliteReason(rc, schemaMessage);
        return false;
    }
    if (objects != 1 || !same) {
        why = "wrong schema: the table 'prefs' is not the one this game makes (changed by hand or another program?)";
        return false;
    }
    // Every row read, and the writes compiled: what passes here, the game can use.
    for (const char* sql : {kSelectAll, kUpsertInt, kUpsertText}) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK && sql == kSelectAll)
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            }
        const std::string failure = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            why = SqliteReason(rc, failure);
            return false;
        }
    }
    return true;
}

// SQLite opens a file whose header asks for a newer write format without complaint, and
// then refuses every write to it: such a file is refused at once instead.
bool WritableFormat(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return true; // too short: SQLite's own check answers
    const int write = static_cast<unsigned char>(header[18]);
    const int read = static_cast<unsigned char>(header[19]);
    if (std::memcmp(header, "SQLite format 3", 16) != 0 || ((write == 1 || write == 2) && (read == 1 || read == 2)))
        return true;
    why = "the database asks for a newer file format (write version " + std::to_string(write) + ", read version " +
          std::to_string(read) + ") or is damaged";
    return false;
}

// Adds the time from its making to its end to a histogram.
class ScopedTime {
public:
    explicit ScopedTime(LatencyHistogram& histogram) : histogram_(histogram) {}
    ~ScopedTime() { histogram_.Add(std::chrono::steady_clock::now() - start_); }
    ScopedTime(const ScopedTime&) = delete;            // one Add per scope
    ScopedTime& operator=(const ScopedTime&) = delete; // one Add per scope

private:
    LatencyHistogram& histogram_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::string DescribeTimes(const LatencyHistogram& times) {
    char line[160];
    std::snprintf(line, sizeof line, "%llu calls reached the file; p50 %.0f µs, p99 %.0f µs, longest %.1f µs",
                  static_cast<unsigned long long>(times.Count()), times.PercentileUs(0.50), times.PercentileUs(0.99),
                  times.MaxUs());
    return line;
}

bool Done(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    // The texts are bound without a copy; the statement keeps no pointer into the entry.
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

} // namespace

void SqlitePrefStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)) {}

SqlitePrefStore::~SqlitePrefStore() {
    if (db_ && !abandoned_ && callTimes_.Count() > 0) Log::Debug("preference store: " + DescribeTimes(callTimes_));
    checkpointer_.reset();
    if (db_ && !abandoned_) {
        depth_ = 0;
        if (!Flush())
            Log::Error("preference store: " + std::to_string(pending_.size()) + " change(s) could not be saved to " +
                       path_);
        // Closing the last connection checkpoints the rest and removes the WAL.
        CheckpointNow();
    }
    CloseConnection();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SqlitePrefStore::CloseConnection() {
    setInt_.reset();
    setText_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    if (db_ && sqlite3_close(db_) != SQLITE_OK)
        Log::Error("preference store: cannot close " + path_ + ": " + sqlite3_errmsg(db_));
    db_ = nullptr;
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::string& path, std::string& error) {
    error.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    const std::string walPath = path + "-wal";
    const std::string shmPath = path + "-shm";
    const bool existed = fs::exists(file, ec);
    const bool walExisted = fs::exists(walPath, ec);
    const bool shmExisted = fs::exists(shmPath, ec);
    std::unique_ptr<SqlitePrefStore> store;
    bool locked = false;
    auto fail = [&](const std::string& why) {
        // A file this open created for nothing goes again; anything else stays as it was.
        // Without the lock it may be another copy's new file, just made.
        if (store) store->CloseConnection();
        if (locked) {
            std::error_code ignored;
            if (!existed) fs::remove(file, ignored);
            // A journal or index the refused open made beside the file goes with it.
            if (!walExisted) fs::remove(walPath, ignored);
            if (!shmExisted) fs::remove(shmPath, ignored);
        }
        store.reset();
        error = "preference file '" + path + "': " + why;
        return nullptr;
    };
    if (path.empty()) return fail("no path given");

    // SQLite's own messages for these are only "unable to open database file".
    const fs::path dir = file.parent_path();
    if (!dir.empty()) {
        const fs::file_status dirStatus = fs::status(dir, ec);
        if (dirStatus.type() == fs::file_type::not_found)
            return fail("directory '" + dir.string() + "' does not exist");
        if (!ec && !fs::is_directory(dirStatus)) return fail("'" + dir.string() + "' is not a directory");
    }
    const fs::file_status fileStatus = fs::status(file, ec);
    if (fs::is_directory(fileStatus)) return fail("the path is a directory, not a file");
    if (fs::exists(fileStatus) && !fs::is_regular_file(fileStatus)) return fail("the path is not a regular file");

    // Every connection of the process shares the WAL index locks in memory.
    InstallInProcessLockVfs();
    store.reset(new SqlitePrefStore(path));
    // The lock comes first, so that no other copy of the game changes the file between
    // the check and the use. flock belongs to this open file description: SQLite's own
    // POSIX locks and a second connection of this process are not affected by it.
    store->lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (store->lockFd_ < 0) {
        const int err = errno;
        store.reset();
        return fail(err == EACCES || err == EROFS
                        ? "the file or its directory is read-only (" + std::string(std::strerror(err)) + ")"
                        : "cannot open (" + std::string(std::strerror(err)) + ")");
    }
    if (::flock(store->lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) return fail("another copy of the game is using it; close that one first");
        return fail("cannot lock (" + std::string(std::strerror(err)) + ")");
    }
    locked = true;

    const bool hasWal = fs::file_size(walPath, ec) > 0 && !ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    bool empty = !ec && size == 0 && !hasWal;
    std::string why;
    if (!empty && (!WritableFormat(path, why) || !Validate(path, hasWal, empty, why))) return fail(why);
    if (!store->OpenForWriting(empty, why)) return fail(why);
    // Another program's connection asks for this byte before it reads; held by this
    // process it is told "busy" at once, rather than retrying the WAL index locks (which
    // the process also holds, see InProcessLockVfs.h) for seconds. Our own connections
    // share their locks in the process and never wait for it. Best effort: it goes with
    // the descriptor, after the connections.
    struct flock pending {};
    pending.l_type = F_WRLCK;
    pending.l_whence = SEEK_SET;
    pending.l_start = kPendingByte;
    pending.l_len = 1;
    ::fcntl(store->lockFd_, F_SETLK, &pending);
    return store;
}

bool SqlitePrefStore::OpenForWriting(bool empty, std::string& error) {
    // SQLite is built with URI names on; a relative "file:..." must stay a plain name.
    const std::string openName = path_.rfind("file:", 0) == 0 ? "./" + path_ : path_;
    const int openRc = sqlite3_open_v2(openName.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (openRc != SQLITE_OK) {
        error = "cannot open (" + std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(openRc)) + ")";
        return false;
    }
    // Until the open has succeeded a close must not fold a WAL into the file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db_, 1);
    busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    sqlite3_busy_handler(db_, &SqlitePrefStore::WaitForLock, this);
    // Starting the WAL over is the checkpoint thread's work (see WalCheckpointer.h).
    KeepFromRestartingWal(db_);
    // SQLite falls back to read-only when it may not write the file.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return false;
    }

    // The page size holds only until the first write makes the file.
    std::string message;
    if (empty && !Exec(db_, "PRAGMA page_size = " + std::to_string(kNewStorePageSize), message)) {
        error = "cannot configure (" + message + ")";
        return false;
    }
    const QueryResult journal = Query(db_, "PRAGMA journal_mode = WAL");
    if (journal.rc != SQLITE_OK) {
        error = (journal.rc & 0xff) == SQLITE_READONLY || (journal.rc & 0xff) == SQLITE_CANTOPEN
                    ? "the file or its directory is read-only (" + journal.message + ")"
                    : "cannot use a WAL journal (" + journal.message + ")";
        return false;
    }
    if (journal.textValue.value_or("") != "wal") {
        error = "cannot use a WAL journal (journal mode stays '" + journal.textValue.value_or("?") + "')";
        return false;
    }
    // NORMAL in WAL mode still survives a crash of the game; only a power cut may lose
    // the last writes. Checkpoints are the background thread's, never a write's.
    if (!Exec(db_,
              "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0; PRAGMA journal_size_limit = " +
                  std::to_string(kJournalSizeLimit),
              message)) {
        error = "cannot configure (" + message + ")";
        return false;
    }

    // A write transaction proves the file and its directory are writable. For a file that
    // is already ours it commits nothing.
    if (!Exec(db_, "BEGIN IMMEDIATE", message)) {
        const int code = sqlite3_extended_errcode(db_) & 0xff;
        error = code == SQLITE_READONLY || code == SQLITE_CANTOPEN
                    ? "the file or its directory is read-only (" + message + ")"
                    : "cannot write (" + message + ")";
        return false;
    }
    std::string reason;
    Schema schema = InspectSchema(db_, reason);
    if (schema == Schema::Empty && empty) {
        if (!Exec(db_,
                  std::string(kCreateTable) + "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion),
                  message))
            reason = "cannot create the table (" + message + ")";
        else
            schema = Schema::Ours;
    } else if (schema == Schema::Foreign) {
        reason = "wrong schema: " + reason;
    } else if (schema != Schema::Ours) {
        reason = "the file changed while it was being opened";
    }
    if (schema != Schema::Ours || !Exec(db_, "COMMIT", message)) {
        error = schema != Schema::Ours ? reason : "cannot write (" + message + ")";
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        return false;
    }

    // A change of a connection's settings expires its statements, which their first
    // use would then compile again: the close may fold the WAL in before they are made,
    // and a failure from here on sets that back.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    const auto failed = [this] {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return false;
    };
    if (!Prepare(setInt_, kUpsertInt, error) || !Prepare(setText_, kUpsertText, error) ||
        !Prepare(begin_, "BEGIN IMMEDIATE", error) || !Prepare(commit_, "COMMIT", error) ||
        !Prepare(rollback_, "ROLLBACK", error) || !LoadAll(error))
        return failed();
    // The first commit into an empty WAL syncs its header: the open pays it, not the
    // game's first write. Rewriting the schema version changes nothing else; on a full
    // disk it fails, and the game's first write pays instead.
    Exec(db_, "PRAGMA user_version = " + std::to_string(kSchemaVersion), message);
    checkpointer_ = WalCheckpointer::Start(openName, kJournalSizeLimit, error);
    if (!checkpointer_) return failed();
    return true;
}

bool SqlitePrefStore::Prepare(Statement& statement, const char* sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        error = std::string("cannot prepare a statement (") + sqlite3_errmsg(db_) + ")";
        sqlite3_finalize(raw);
        return false;
    }
    statement.reset(raw);
    return true;
}

bool SqlitePrefStore::LoadAll(std::string& error) {
    Statement all;
    if (!Prepare(all, kSelectAll, error)) return false;
    int rc = SQLITE_OK;
    int unreadable = 0;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        PrefEntry entry;
        entry.key = ColumnText(all.get(), 0);
        if (!ReadValue(all.get(), 1, entry)) {
            if (++unreadable <= kRowsNamedInLog)
                Log::Error("preference store: ignoring unreadable value of '" + entry.key + "' in " + path_);
            continue;
        }
        std::string key = entry.key;
        entries_.insert_or_assign(std::move(key), std::move(entry));
    }
    if (unreadable > kRowsNamedInLog)
        Log::Error("preference store: ignoring " + std::to_string(unreadable - kRowsNamedInLog) +
                   " more unreadable value(s) in " + path_);
    if (rc != SQLITE_DONE) {
        error = std::string("cannot read the values (") + sqlite3_errmsg(db_) + ")";
        return false;
    }
    return true;
}

std::int32_t SqlitePrefStore::GetInt(std::string_view key, std::int32_t def) const {
    auto it = entries_.find(key);
    return it != entries_.end() && !it->second.isText ? it->second.intValue : def;
}

std::string SqlitePrefStore::GetString(std::string_view key, std::string_view def) const {
    auto it = entries_.find(key);
    return std::string(it != entries_.end() && it->second.isText ? std::string_view(it->second.textValue) : def);
}

std::vector<PrefEntry> SqlitePrefStore::All() const {
    std::vector<PrefEntry> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        out.push_back(entry);
    return out;
}

void SqlitePrefStore::SetInt(std::string_view key, std::int32_t value) {
    Write(PrefEntry{std::string(key), false, value, {}});
}

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
    Write(PrefEntry{std::string(key), true, 0, std::string(value)});
}

void SqlitePrefStore::Write(PrefEntry entry) {
    if (writeHook_) writeHook_(entry.key);
    if (!abandoned_) {
        // A write on its own, the common case, is committed straight from the entry; it
        // waits in pending_ only if that fails.
        if (depth_ > 0 || !pending_.empty()) {
            pending_.insert_or_assign(entry.key, entry);
            if (depth_ == 0) Flush();
        } else if (!Commit(&entry)) {
            pending_.insert_or_assign(entry.key, entry);
        }
    }
    // What the game wrote is what it reads from now on, saved or not yet.
    const auto it = entries_.find(entry.key);
    if (it != entries_.end()) {
        it->second = std::move(entry);
    } else {
        std::string key = entry.key;
        entries_.emplace(std::move(key), std::move(entry));
    }
}

void SqlitePrefStore::BeginTransaction() { ++depth_; }

void SqlitePrefStore::EndTransaction() {
    if (depth_ == 0) return;
    if (--depth_ == 0) Flush();
}

void SqlitePrefStore::Tick(double seconds) {
    if (pending_.empty() || depth_ > 0 || abandoned_) return;
    sinceRetry_ += seconds;
    if (sinceRetry_ >= kRetrySeconds) Flush();
}

bool SqlitePrefStore::WriteEntry(const PrefEntry& entry, std::string& why) {
    sqlite3_stmt* statement = entry.isText ? setText_.get() : setInt_.get();
    int rc = BindText(statement, 1, entry.key);
    if (rc == SQLITE_OK)
        rc = entry.isText ? BindText(statement, 2, entry.textValue) : sqlite3_bind_int(statement, 2, entry.intValue);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) why = "'" + entry.key + "': " + sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    // The texts are bound without a copy; the statement keeps no pointer into the entry.
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool SqlitePrefStore::WritePending(std::string& why) {
    for (const auto& [key, entry] : pending_)
        if (!WriteEntry(entry, why)) return false;
    return true;
}

bool SqlitePrefStore::Flush() {
    if (abandoned_ || !db_ || pending_.empty()) return true;
    // A single write commits on its own (autocommit), the common case and the cheapest.
    if (pending_.size() == 1) {
        if (!Commit(&pending_.begin()->second)) return false;
        pending_.clear();
        return true;
    }
    if (!Commit(nullptr)) return false;
    pending_.clear();
    return true;
}

bool SqlitePrefStore::Commit(const PrefEntry* single) {
    if (!db_) return false;
    const ScopedTime timed(callTimes_);
    sinceRetry_ = 0.0;
    std::string why;
    bool ok = single || Done(begin_.get());
    if (!ok) why = sqlite3_errmsg(db_);
    if (ok) ok = single ? WriteEntry(*single, why) : WritePending(why);
    if (ok && !single) {
        ok = Done(commit_.get());
        if (!ok) why = sqlite3_errmsg(db_);
    }
    if (!ok) {
        // A failed commit may leave its transaction open; nothing of it may stay.
        if (!sqlite3_get_autocommit(db_)) Done(rollback_.get());
        ReportFailure(why);
        return false;
    }
    checkpointer_->NoteCommit();
    writesSinceCheckpoint_ += single ? 1 : static_cast<int>(pending_.size());
    if (failing_) {
        failing_ = false;
        Log::Error("preference store: progress is saved again to " + path_);
    }
    if (writesSinceCheckpoint_ >= kCommitsPerCheckpoint) {
        writesSinceCheckpoint_ = 0;
        checkpointer_->Request();
    }
    return true;
}

void SqlitePrefStore::ReportFailure(const std::string& why) {
    // Once per spell of failures: a full disk fails every write until space returns.
    if (failing_) return;
    failing_ = true;
    Log::Error("preference store: cannot save progress to " + path_ + ": " + why +
               "; the changes are kept and saved as soon as the file takes them");
}

bool SqlitePrefStore::Checkpoint() {
    const ScopedTime timed(callTimes_);
    if (checkpointer_) checkpointer_->Request(/*quietMoment=*/true);
    return true;
}

bool SqlitePrefStore::CheckpointNow() {
    if (!db_) return false;
    int walFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copiedFrames);
    if (rc != SQLITE_OK) {
        Log::Error("preference store: checkpoint of " + path_ + " failed: " + sqlite3_errmsg(db_));
        return false;
    }
    return walFrames == copiedFrames;
}

void SqlitePrefStore::SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }

int SqlitePrefStore::WaitForLock(void* self, int attempt) {
    auto* store = static_cast<SqlitePrefStore*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) store->busySince_ = now;
    if (now - store->busySince_ >= std::chrono::milliseconds(store->busyTimeoutMs_)) return 0;
    std::this_thread::sleep_for(attempt < kShortWaits ? std::chrono::microseconds(kShortWait) : kLongWait);
    return 1;
}

void SqlitePrefStore::Abandon() {
    checkpointer_.reset();
    pending_.clear();
    depth_ = 0;
    abandoned_ = true;
    // A connection closed inside a transaction rolls it back, as a kill would leave it.
    CloseConnection();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void SqlitePrefStore::LimitPages(int limitPages) {
    if (!db_) return;
    std::string ignored;
    Exec(db_, "PRAGMA max_page_count = " + std::to_string(limitPages > 0 ? limitPages : 1073741823), ignored);
}

} // namespace vt
