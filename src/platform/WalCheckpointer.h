#pragma once
// Folds a SQLite WAL back into its database file on a thread of its own, through a
// connection of its own, so that the fsyncs of a checkpoint never stall the thread that
// writes. Passive checkpoints: a writer is never waited for, and a checkpoint that cannot
// finish now is tried again on the next request.
//
// It also starts the WAL over. The writer's connection never does (a writer that starts
// it over pays an fsync of the new WAL header on its own commit); this thread does, with a
// write of its own that changes nothing, once the WAL is long, wholly folded back and the
// writer has paused. Only a WAL grown very long under writes that never pause is started
// over at a quiet moment by a pass that holds writers back meanwhile.
//
// And it keeps the WAL file a stretch longer than the frames in it, zero-filled and in
// the page cache, so that a commit writes over cached pages instead of growing the file
// (a new page, its blocks and its size, on the writer's thread). Zeros past the last
// frame are never read as frames.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace vt {

class WalCheckpointer {
public:
    // Opens the second connection to an existing database; nullptr and why on failure.
    [[nodiscard]] static std::unique_ptr<WalCheckpointer> Start(const std::string& openName,
                                                                std::int64_t journalSizeLimit, std::string& error);
    // Finishes a checkpoint in progress, then closes the connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;            // owns a thread
    WalCheckpointer& operator=(const WalCheckpointer&) = delete; // owns a thread

    // Returns at once; the thread checkpoints soon after, at most one pass per 100 ms
    // for writes. At a quiet moment (a scene load) it goes at once, and a WAL grown very
    // long may be started over, holding writers back meanwhile.
    void Request(bool quietMoment = false);
    // The writer tells when it last committed, so that the WAL is started over in a pause.
    void NoteCommit();

private:
    WalCheckpointer(sqlite3* db, std::string walPath, int pageSize);
    void Run();
    // One pass: a passive checkpoint, then a start over if it is due. True when a start
    // over is due but the writer has not paused yet.
    bool Pass(bool quiet);
    bool WriterPaused() const;
    bool StartOver();
    // Grows the WAL file ahead of the writer when the frames come near its end.
    void StayAhead(int logFrames);

    sqlite3* db_;
    std::string walPath_;
    int frameSize_;
    int walFd_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool quiet_ = false;
    bool stop_ = false;
    std::atomic<std::int64_t> lastCommitNs_{0};
    std::thread thread_;
};

} // namespace vt
