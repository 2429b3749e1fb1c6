#include "platform/WalCheckpointer.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vt {
namespace {
// A WAL of at least this many bytes of frames, wholly folded back, is started over: the
// journal size limit, so the file keeps its size and its pages are written over. Counted
// in bytes, not frames: a start over holds writers back across a sync, and a store with
// small pages must not do it more often.
constexpr std::int64_t kStartOverBytes = std::int64_t{4} * 1024 * 1024;
// How long the writer must have been still before the WAL is started over: the start
// over holds the WAL's write lock across an fsync, which a write would wait for.
constexpr std::chrono::milliseconds kWriterPause{20};
// Bytes of frames left in the WAL after a passive pass beyond which a pass asked for at a
// quiet moment makes writers wait for it. Writes that never pause (a benchmark's loop)
// keep a passive checkpoint from ever catching up.
constexpr std::int64_t kTruncateBytes = std::int64_t{64} * 1024 * 1024;
// How long the holding pass waits for a write in progress to end.
constexpr int kHoldBusyMs = 100;
// Least time between two passes that writes asked for. A pass syncs the WAL, and the
// sync writes back the page the writer is appending to and locks it meanwhile: under
// writes that never pause, a pass every 64 commits had the writer wait on that page a
// few hundred times a second. A game's writes never come that fast, and a quiet moment's
// request goes at once.
constexpr std::chrono::milliseconds kPassGap{100};
// The WAL file is kept at least as far ahead of its last frame as it is used (between
// kMinAheadBytes and kMaxAheadBytes), grown by twice that when it falls short: writes
// that never pause fill a few megabytes during one pass, while a game's WAL stays small,
// and so do the allocation, the read-in and the delete at exit of a new store.
constexpr off_t kMinAheadBytes = off_t{512} << 10;
constexpr off_t kMaxAheadBytes = off_t{8} << 20;
constexpr int kWalHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::string& openName, std::int64_t journalSizeLimit,
                                                        std::string& error) {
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
    sqlite3_busy_timeout(db, kHoldBusyMs);
    // As the writer's: a start over syncs the new header once, and a WAL started over here
    // is cut back to the limit. A connection that has read nothing has not opened the WAL
    // yet, and its checkpoints would do nothing.
    if (!Exec(db, "PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = " + std::to_string(journalSizeLimit)) ||
        !Exec(db, "SELECT count(*) FROM sqlite_schema")) {
        error = std::string("cannot read through the checkpoint connection (") + sqlite3_errmsg(db) + ")";
        sqlite3_close(db);
        return nullptr;
    }
    int pageSize = 4096;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db, openName + "-wal", pageSize));
}

WalCheckpointer::WalCheckpointer(sqlite3* db, std::string walPath, int pageSize)
    : db_(db), walPath_(std::move(walPath)), frameSize_(pageSize + kFrameHeaderBytes), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    if (walFd_ >= 0) ::close(walFd_);
    sqlite3_close(db_);
}

void WalCheckpointer::Request(bool quietMoment) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quiet_ = quiet_ || quietMoment;
        // A quiet moment's request also cuts the gap between passes short.
        if (requested_ && !quietMoment) return;
        requested_ = true;
    }
    wake_.notify_one();
}

void WalCheckpointer::NoteCommit() { lastCommitNs_.store(NowNs(), std::memory_order_relaxed); }

bool WalCheckpointer::WriterPaused() const {
    return NowNs() - lastCommitNs_.load(std::memory_order_relaxed) >=
           std::chrono::duration_cast<std::chrono::nanoseconds>(kWriterPause).count();
}

void WalCheckpointer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    bool startOverDue = false;
    auto nextPass = std::chrono::steady_clock::now();
    for (;;) {
        // A start over waiting for the writer to pause looks again a pause later.
        if (startOverDue)
            wake_.wait_for(lock, kWriterPause, [this] { return requested_ || stop_; });
        else
            wake_.wait(lock, [this] { return requested_ || stop_; });
        // The request stays set through the gap, so that the writer's next ones return
        // without waking this thread.
        if (requested_ && !quiet_) wake_.wait_until(lock, nextPass, [this] { return quiet_ || stop_; });
        if (stop_) return;
        requested_ = false;
        const bool quiet = quiet_;
        quiet_ = false;
        lock.unlock();
        startOverDue = Pass(quiet);
        nextPass = std::chrono::steady_clock::now() + kPassGap;
        lock.lock();
    }
}

bool WalCheckpointer::Pass(bool quiet) {
    // A failure leaves the frames in the WAL, where they are as safe; the next request
    // tries again.
    int logFrames = 0;
    int copiedFrames = 0;
    if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK)
        return false;
    StayAhead(logFrames);
    const std::int64_t logBytes = std::int64_t{logFrames} * frameSize_;
    if (logBytes < kStartOverBytes) return false;
    if (logFrames != copiedFrames) {
        // Folds the rest back and empties the WAL while writers wait; the next writer
        // then pays for the new header itself, once.
        if (quiet && logBytes > kTruncateBytes)
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        return false;
    }
    if (!WriterPaused()) return true;
    return !StartOver();
}

void WalCheckpointer::StayAhead(int logFrames) {
    // The writer's connection made the WAL; this one never creates it.
    if (walFd_ < 0) walFd_ = ::open(walPath_.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st {};
    if (walFd_ < 0 || ::fstat(walFd_, &st) != 0) return;
    const off_t used = kWalHeaderBytes + off_t{logFrames} * frameSize_;
    const off_t ahead = std::clamp(used, kMinAheadBytes, kMaxAheadBytes);
    if (st.st_size - used >= ahead) return;
    // Allocating never changes bytes already written, so it may race the writer; nor does
    // reading the new stretch in, which puts its zeroed pages in the cache. Best effort:
    // a full disk only leaves the writer to grow the file itself.
    const off_t end = used + 2 * ahead;
    if (::posix_fallocate(walFd_, st.st_size, end - st.st_size) == 0)
        ::posix_fadvise(walFd_, st.st_size, end - st.st_size, POSIX_FADV_WILLNEED);
}

bool WalCheckpointer::StartOver() {
    // Rewriting the schema version changes nothing but is a write: a commit that finds
    // the WAL wholly folded back starts it over and syncs the new header, here. A writer
    // in the middle of a commit makes this one give up at once and try again later.
    sqlite3_busy_timeout(db_, 0);
    bool done = false;
    if (Exec(db_, "BEGIN IMMEDIATE")) {
        sqlite3_stmt* statement = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        done = version >= 0 && Exec(db_, "PRAGMA user_version = " + std::to_string(version)) && Exec(db_, "COMMIT");
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    }
    sqlite3_busy_timeout(db_, kHoldBusyMs);
    return done;
}

} // namespace vt
