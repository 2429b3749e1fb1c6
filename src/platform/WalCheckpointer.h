#pragma once
// Folds a SQLite WAL back into its database file on a thread of its own, through a
// connection of its own, so that the fsyncs of a checkpoint never stall the thread that
// writes. Passive checkpoints: a writer is never waited for, and a checkpoint that cannot
// finish now is tried again on the next request; only a WAL grown long under writes that
// never pause is started over, by a pass that briefly holds writers back.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace vt {

class WalCheckpointer {
public:
    // Opens the second connection to an existing database; nullptr and why on failure.
    [[nodiscard]] static std::unique_ptr<WalCheckpointer> Start(const std::string& openName, std::string& error);
    // Finishes a checkpoint in progress, then closes the connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;            // owns a thread
    WalCheckpointer& operator=(const WalCheckpointer&) = delete; // owns a thread

    // Returns at once; the thread checkpoints soon after. At a quiet moment (a scene
    // load) a WAL grown very long may be started over, holding writers back meanwhile.
    void Request(bool quietMoment = false);

private:
    explicit WalCheckpointer(sqlite3* db);
    void Run();

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool quiet_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace vt
