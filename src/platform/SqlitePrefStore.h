#pragma once
// The preference store on the device: one SQLite file, one row per key with its type.
//
// Reads come from an in-memory copy loaded at open; a write changes the copy at once and
// is committed before the call returns (WAL journal, synchronous=NORMAL), or, inside a
// transaction, together with the rest of the action when the outermost one ends. A
// commit that fails (disk full, file taken away ...) keeps the values in memory: the game
// never reads an older value than it wrote. They are committed, all at once, with the
// next write or by Tick() about once a second; SavingFails() tells the game meanwhile.
//
// Opening validates before anything is written: the file is locked against a second copy
// of the game (flock, held for the store's life), read through a read-only connection
// and checked whole (integrity check, schema, rows); only then is it opened for writing
// and switched to WAL. A refused file is left byte for byte as it was.
//
// WAL checkpoints (fsyncs, milliseconds) never run on the caller's thread: automatic
// checkpoints are off and a background thread with its own connection folds the journal
// back into the file after a batch of writes or when Checkpoint() asks.
//
// Not thread-safe: use it from one thread (the main one).
#include "platform/LatencyHistogram.h"
#include "platform/PrefStore.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class WalCheckpointer;

class SqlitePrefStore final : public PrefStore {
public:
    // Opens or creates the store at path. Returns nullptr and a readable reason naming
    // the file in error when it cannot be used: another copy of the game holds it, a
    // missing directory, a directory or other non-file at path, a read-only file, not a
    // SQLite database, a damaged or truncated database, or a database that is not ours.
    [[nodiscard]] static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, std::string& error);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;            // owns a connection
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete; // owns a connection

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override;
    void SetString(std::string_view key, std::string_view value) override;
    [[nodiscard]] std::vector<PrefEntry> All() const override;

    void BeginTransaction() override;
    void EndTransaction() override;
    void Tick(double seconds) override;
    [[nodiscard]] bool SavingFails() const override { return failing_; }
    // Writes that are in memory but not yet committed.
    [[nodiscard]] std::size_t PendingWrites() const { return pending_.size(); }
    // Commits what is pending now; false if it still cannot be saved.
    bool Flush();

    // Asks the background thread to checkpoint; returns at once.
    bool Checkpoint() override;
    // Checkpoints on the calling thread and waits for it (tests, tools). False on failure.
    bool CheckpointNow();

    // How long each call that reached the file (a commit, a checkpoint request) kept the
    // caller. Printed as a debug line when the store closes.
    [[nodiscard]] const LatencyHistogram& CallTimes() const { return callTimes_; }

    // How long a write waits for a lock held by another process before it fails.
    void SetBusyTimeout(int milliseconds);
    [[nodiscard]] const std::string& Path() const { return path_; }

    // Test hooks. The write hook runs at the start of every Set*, before the write; a
    // test may call Abandon() from it to stop the store where a kill would: nothing that
    // is not committed reaches the file, the file and its lock are let go, and later
    // writes reach the memory copy only. limitPages caps the file (SQLite pages), so that
    // commits fail as on a full disk; 0 lifts the cap.
    void SetWriteHook(std::function<void(std::string_view key)> hook) { writeHook_ = std::move(hook); }
    void Abandon();
    void LimitPages(int limitPages);

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    explicit SqlitePrefStore(std::string path);

    bool OpenForWriting(bool empty, std::string& error);
    bool Prepare(Statement& statement, const char* sql, std::string& error);
    bool LoadAll(std::string& error);
    void Write(PrefEntry entry);
    // Commits one entry on its own, or (single null) what is pending in one transaction;
    // false if it is not saved, reported as a failure to save.
    bool Commit(const PrefEntry* single);
    // Runs one upsert, or every pending one inside the open transaction; false and why on
    // failure.
    bool WriteEntry(const PrefEntry& entry, std::string& why);
    bool WritePending(std::string& why);
    void ReportFailure(const std::string& why);
    // SQLite's busy handler: short sleeps first, up to the busy timeout.
    static int WaitForLock(void* self, int attempt);
    void CloseConnection();

    std::string path_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    Statement setInt_;
    Statement setText_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    std::map<std::string, PrefEntry, std::less<>> entries_;
    // Written but not committed, last write per key.
    std::map<std::string, PrefEntry, std::less<>> pending_;
    int depth_ = 0;
    bool failing_ = false;
    double sinceRetry_ = 0.0;
    int writesSinceCheckpoint_ = 0;
    bool abandoned_ = false;
    std::function<void(std::string_view)> writeHook_;
    int busyTimeoutMs_ = 0;
    std::chrono::steady_clock::time_point busySince_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    LatencyHistogram callTimes_;
};

} // namespace vt
