#pragma once
// The preference store on the device: one SQLite file, one row per key with its type.
//
// Every Set* is its own committed transaction (autocommit, WAL journal,
// synchronous=NORMAL), so a crash of the game loses nothing that was written before the
// call returned. Reads come from an in-memory copy loaded at open and updated only
// after the database has accepted a write; a write that fails (disk full, file locked
// by another process ...) is logged with Log::Error and the copy is re-read from the
// file, so reads always show what the store really holds.
//
// WAL checkpoints are the slow part (fsyncs, milliseconds). The automatic checkpoint
// is pushed far out; call Checkpoint() at quiet moments such as a scene load. Closing
// the store checkpoints as well.
//
// Not thread-safe: use it from the main thread only.
#include "platform/PrefStore.h"

#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class SqlitePrefStore final : public PrefStore {
public:
    // Opens or creates the store at path. Returns nullptr and a readable reason in error
    // when the file cannot be used: missing directory, a directory or other non-file at
    // path, read-only file, not a SQLite database, or a database that is not ours. A
    // file that fails is never modified.
    [[nodiscard]] static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, std::string& error);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;            // owns a connection
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete; // owns a connection

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override;
    void SetString(std::string_view key, std::string_view value) override;
    [[nodiscard]] std::vector<PrefEntry> All() const override;

    // Copies the WAL back into the database file without blocking other connections.
    // Returns false (and logs) on failure; the data stays safe in the WAL either way.
    bool Checkpoint() override;

    // How long a write waits for a lock held by another process before it fails.
    void SetBusyTimeout(int milliseconds);

    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    explicit SqlitePrefStore(std::string path);

    bool Prepare(Statement& statement, const char* sql, std::string& error);
    bool LoadAll(std::string& error);
    // Runs a bound upsert (bindRc: result of binding it); on success stores entry in the
    // copy, else logs and re-reads the key from the file.
    void Write(sqlite3_stmt* statement, int bindRc, PrefEntry entry);
    void Resync(std::string_view key);

    std::string path_;
    sqlite3* db_ = nullptr;
    Statement setInt_;
    Statement setText_;
    Statement selectOne_;
    std::map<std::string, PrefEntry, std::less<>> entries_;
    bool opened_ = false;
};

} // namespace vt
