#include "platform/WalCheckpointer.h"

#include <sqlite3.h>

namespace vt {
namespace {
// Frames left in the WAL after a passive pass beyond which a pass asked for at a quiet
// moment makes writers wait for it (64 MiB at 4 KiB pages). Writes that never pause (a
// benchmark's loop) keep a passive checkpoint from ever catching up, and SQLite only
// starts the WAL over once one has; even the headless bot leaves it gaps enough to stay
// under 1 MiB.
constexpr int kRestartFrames = 16384;
// How long the restarting pass waits for a write in progress to end.
constexpr int kRestartBusyMs = 100;
} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::string& openName, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(openName.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = std::string("cannot open the checkpoint connection (") +
                (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
        sqlite3_close(db);
        return nullptr;
    }
    // The writer's connection closes last and does the final checkpoint itself.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kRestartBusyMs);
    // A connection that has read nothing has not opened the WAL yet, and its checkpoints
    // would do nothing.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = std::string("cannot read through the checkpoint connection (") + sqlite3_errmsg(db) + ")";
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db));
}

WalCheckpointer::WalCheckpointer(sqlite3* db) : db_(db), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void WalCheckpointer::Request(bool quietMoment) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quiet_ = quiet_ || quietMoment;
        if (requested_) return;
        requested_ = true;
    }
    wake_.notify_one();
}

void WalCheckpointer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stop_; });
        if (stop_) return;
        requested_ = false;
        const bool quiet = quiet_;
        quiet_ = false;
        lock.unlock();
        // A failure leaves the frames in the WAL, where they are as safe; the next
        // request tries again.
        int logFrames = 0;
        int copiedFrames = 0;
        if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) == SQLITE_OK &&
            quiet && logFrames > kRestartFrames)
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        lock.lock();
    }
}

} // namespace vt
