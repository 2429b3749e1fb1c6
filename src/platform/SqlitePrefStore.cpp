#include "platform/SqlitePrefStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <optional>

namespace vt {
namespace {

// Marks the file as ours, so another program's database is refused instead of written.
constexpr std::int32_t kApplicationId = 0x56545046; // "VTPF"
constexpr int kSchemaVersion = 1;
// Pages (4 KiB) in the WAL before SQLite checkpoints on its own, inside a write. Large
// enough that the game's own Checkpoint() calls at quiet moments normally come first.
constexpr int kAutoCheckpointPages = 4096;
constexpr std::int64_t kJournalSizeLimit = std::int64_t{4} * 1024 * 1024;
constexpr int kDefaultBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int', 'text')), "
    "value NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kUpsertInt =
    "INSERT INTO prefs(key, type, value) VALUES(?1, 'int', ?2) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kUpsertText =
    "INSERT INTO prefs(key, type, value) VALUES(?1, 'text', ?2) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectOne = "SELECT type, value FROM prefs WHERE key = ?1";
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

} // namespace

void SqlitePrefStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)) {}

SqlitePrefStore::~SqlitePrefStore() {
    setInt_.reset();
    setText_.reset();
    selectOne_.reset();
    if (!db_) return;
    // Only a store that opened fully touches the file; a refused file is left as it was.
    // Closing the last connection checkpoints the rest and removes the WAL.
    if (opened_) Checkpoint();
    if (sqlite3_close(db_) != SQLITE_OK)
        Log::Error("preference store: cannot close " + path_ + ": " + sqlite3_errmsg(db_));
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::string& path, std::string& error) {
    error.clear();
    auto fail = [&](const std::string& why) {
        error = "preference file '" + path + "': " + why;
        return nullptr;
    };
    if (path.empty()) return fail("no path given");

    // SQLite's own messages for these are only "unable to open database file".
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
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

    // SQLite is built with URI names on; a relative "file:..." must stay a plain name.
    const std::string openName = path.rfind("file:", 0) == 0 ? "./" + path : path;
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path));
    const int openRc = sqlite3_open_v2(openName.c_str(), &store->db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3* db = store->db_;
    if (openRc != SQLITE_OK)
        return fail("cannot open (" + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(openRc)) + ")");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);
    // SQLite falls back to read-only when it may not write the file.
    if (sqlite3_db_readonly(db, "main") == 1) return fail("the file is read-only");

    // Read the header before anything is written: garbage must stay untouched.
    const QueryResult header = Query(db, "PRAGMA schema_version");
    if (header.rc != SQLITE_OK) {
        if ((header.rc & 0xff) == SQLITE_NOTADB) return fail("not a SQLite database (" + header.message + ")");
        if ((header.rc & 0xff) == SQLITE_CORRUPT) return fail("the database is damaged (" + header.message + ")");
        // A WAL file needs a writable directory to be opened in.
        if ((header.rc & 0xff) == SQLITE_READONLY)
            return fail("the file or its directory is read-only (" + header.message + ")");
        return fail("cannot read (" + header.message + ")");
    }
    std::string reason;
    switch (InspectSchema(db, reason)) {
    case Schema::Foreign: return fail("wrong schema: " + reason);
    case Schema::Unreadable: return fail("cannot read the schema (" + reason + ")");
    case Schema::Empty:
    case Schema::Ours: break;
    }

    const QueryResult journal = Query(db, "PRAGMA journal_mode = WAL");
    if (journal.rc != SQLITE_OK) return fail("cannot use a WAL journal (" + journal.message + ")");
    if (journal.textValue.value_or("") != "wal")
        return fail("cannot use a WAL journal (journal mode stays '" + journal.textValue.value_or("?") + "')");
    // NORMAL in WAL mode still survives a crash of the game; only a power cut may lose
    // the last writes.
    std::string message;
    if (!Exec(db,
              "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = " + std::to_string(kAutoCheckpointPages) +
                  "; PRAGMA journal_size_limit = " + std::to_string(kJournalSizeLimit),
              message))
        return fail("cannot configure (" + message + ")");

    // A write transaction proves the file and its directory are writable. For a file that
    // is already ours it commits nothing.
    if (!Exec(db, "BEGIN IMMEDIATE", message)) {
        const int code = sqlite3_extended_errcode(db) & 0xff;
        return fail(code == SQLITE_READONLY ? "the file or its directory is read-only (" + message + ")"
                                            : "cannot write (" + message + ")");
    }
    auto rollbackAndFail = [&](const std::string& why) {
        std::string ignored;
        Exec(db, "ROLLBACK", ignored);
        return fail(why);
    };
    switch (InspectSchema(db, reason)) {
    case Schema::Foreign: return rollbackAndFail("wrong schema: " + reason);
    case Schema::Unreadable: return rollbackAndFail("cannot read the schema (" + reason + ")");
    case Schema::Ours: break;
    case Schema::Empty:
        if (!Exec(db,
                  std::string(kCreateTable) + "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion),
                  message))
            return rollbackAndFail("cannot create the table (" + message + ")");
        break;
    }
    if (!Exec(db, "COMMIT", message)) return rollbackAndFail("cannot write (" + message + ")");

    if (!store->Prepare(store->setInt_, kUpsertInt, error) || !store->Prepare(store->setText_, kUpsertText, error) ||
        !store->Prepare(store->selectOne_, kSelectOne, error) || !store->LoadAll(error))
        return fail(error);
    store->opened_ = true;
    return store;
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
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        PrefEntry entry;
        entry.key = ColumnText(all.get(), 0);
        if (!ReadValue(all.get(), 1, entry)) {
            Log::Error("preference store: ignoring unreadable value of '" + entry.key + "' in " + path_);
            continue;
        }
        std::string key = entry.key;
        entries_.insert_or_assign(std::move(key), std::move(entry));
    }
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
    for (const auto& [key, entry] : entries_) out.push_back(entry);
    return out;
}

void SqlitePrefStore::SetInt(std::string_view key, std::int32_t value) {
    sqlite3_stmt* statement = setInt_.get();
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, value);
    PrefEntry entry{std::string(key), false, value, {}};
    Write(statement, rc, std::move(entry));
}

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = setText_.get();
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = BindText(statement, 2, value);
    PrefEntry entry{std::string(key), true, 0, std::string(value)};
    Write(statement, rc, std::move(entry));
}

void SqlitePrefStore::Write(sqlite3_stmt* statement, int bindRc, PrefEntry entry) {
    const int rc = bindRc == SQLITE_OK ? sqlite3_step(statement) : bindRc;
    const std::string why = rc == SQLITE_DONE      ? std::string()
                            : bindRc != SQLITE_OK ? sqlite3_errstr(bindRc)
                                                  : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        std::string key = entry.key;
        entries_.insert_or_assign(std::move(key), std::move(entry));
        return;
    }
    Log::Error("preference store: cannot write '" + entry.key + "' to " + path_ + ": " + why);
    // A failed autocommit statement rolls itself back; make sure nothing stays open.
    if (!sqlite3_get_autocommit(db_)) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
    }
    Resync(entry.key);
}

void SqlitePrefStore::Resync(std::string_view key) {
    sqlite3_stmt* statement = selectOne_.get();
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    PrefEntry entry;
    entry.key = key;
    if (rc == SQLITE_ROW && ReadValue(statement, 0, entry)) {
        entries_.insert_or_assign(std::string(key), std::move(entry));
    } else if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
    } else {
        // The failed statement was rolled back, so the old value is still the best guess.
        Log::Error("preference store: cannot re-read '" + std::string(key) + "': " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool SqlitePrefStore::Checkpoint() {
    int walFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copiedFrames);
    if (rc != SQLITE_OK) {
        Log::Error("preference store: checkpoint of " + path_ + " failed: " + sqlite3_errmsg(db_));
        return false;
    }
    return walFrames == copiedFrames;
}

void SqlitePrefStore::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

} // namespace vt
