/*
 * Checks SQLite's locking through the installed VFS from two sides: connections inside this
 * process must exclude and see each other as usual, while another process must find the file busy.
 * The fixture installs the VFS before each test and closes the connections afterwards. For the
 * outside view the test binary starts itself again with an environment variable set; a static
 * initializer notices it, reads the file and exits with a status before any test runs. The last
 * test sets checkpoints on a second thread against a writing store and reads the result back after
 * reopening.
 */
#include "platform/InProcessLockVfs.h"

#include "platform/SqlitePrefStore.h"
#include "support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Both the switch and the argument: its presence makes the process a reader, and its value is the
// database path.
constexpr const char* kForeignReadVariable = "VT_TEST_FOREIGN_READ";

// Run as a child of this binary: reads the file as another program would, through the
// stock VFS (this process never installs ours). Exit status 0 read, 1 busy, 2 else.
int ForeignRead(const char* path) {
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error, not a new empty database, so a wrong
    // path gives 2.
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The low byte is the primary result code. An extended code such as SQLITE_BUSY_RECOVERY (261)
    // becomes 261 & 0xff = 5, which is SQLITE_BUSY.
    return rc == SQLITE_OK ? 0 : (rc & 0xff) == SQLITE_BUSY ? 1 : 2;
}
// Initialized before main, so a child never reaches the test runner, which would run the tests
// again and spawn more children. _Exit also skips static destructors.
const bool kRanAsForeignReader = [] {
    if (const char* path = std::getenv(kForeignReadVariable)) std::_Exit(ForeignRead(path));
    return false;
}();

int ReadFromAnotherProcess(const fs::path& path) {
    // Must live until posix_spawn returns, because the environment array points into its buffer.
    const std::string variable = std::string(kForeignReadVariable) + "=" + path.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    // On Linux this link names the running executable, so the child is this same binary wherever
    // it was built.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status = 0;
    // A child that was killed by a signal has no exit status; -1 keeps that and a failed spawn
    // apart from the reader's 0, 1 and 2.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class InProcessLockVfs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(vt::InstallInProcessLockVfs()); }
    void TearDown() override {
        // Runs before the members are destroyed, so the connections are closed before the
        // temporary directory goes.
        for (sqlite3* db : open_)
            sqlite3_close(db);
    }

    sqlite3* Connect() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        // Kept even when opening failed, since SQLite usually hands out a handle then too, and it
        // needs closing.
        open_.push_back(db);
        return db;
    }
    static int Exec(sqlite3* db, const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) & 0xff;
    }
    static int Count(sqlite3* db) {
        sqlite3_stmt* statement = nullptr;
        // Stays -1 if the query can't run, which no real count can equal.
        int n = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            n = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return n;
    }
    // Frames in the WAL, as a passive checkpoint through `db` reports them.
    static int WalFrames(sqlite3* db) {
        int frames = -1;
        int copied = -1;
        EXPECT_EQ(sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied), SQLITE_OK);
        EXPECT_EQ(frames, copied) << "nothing holds the checkpoint back here";
        return frames;
    }

    ScopedTempDir dir_;
    // Built from dir_, so it has to be declared after it.
    fs::path path_ = dir_.Path() / "locks.db";
    std::vector<sqlite3*> open_;
};

TEST_F(InProcessLockVfs, TwoConnectionsOfTheProcessExcludeEachOthersWritesAndKeepTheirSnapshots) {
    sqlite3* a = Connect();
    sqlite3* b = Connect();
    ASSERT_EQ(Exec(a, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1)"), SQLITE_OK);

    // IMMEDIATE takes the write lock at once instead of at the first write. The connections have
    // no busy timeout, so the other one is refused without waiting.
    ASSERT_EQ(Exec(a, "BEGIN IMMEDIATE; INSERT INTO t VALUES(2)"), SQLITE_OK);
    EXPECT_EQ(Exec(b, "BEGIN IMMEDIATE"), SQLITE_BUSY) << "one writer at a time";
    EXPECT_EQ(Exec(b, "INSERT INTO t VALUES(3)"), SQLITE_BUSY);
    EXPECT_EQ(Count(b), 1) << "the other connection reads the last commit meanwhile";
    ASSERT_EQ(Exec(a, "COMMIT"), SQLITE_OK);
    EXPECT_EQ(Exec(b, "INSERT INTO t VALUES(3)"), SQLITE_OK);

    // A reader keeps its snapshot while the other connection writes and checkpoints.
    ASSERT_EQ(Exec(a, "BEGIN"), SQLITE_OK);
    // A plain BEGIN takes no snapshot; this first read does, fixing the view at three rows.
    EXPECT_EQ(Count(a), 3);
    ASSERT_EQ(Exec(b, "INSERT INTO t VALUES(4); INSERT INTO t VALUES(5)"), SQLITE_OK);
    int frames = 0;
    int copied = 0;
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(b, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied), SQLITE_OK);
    EXPECT_LT(copied, frames) << "the frames the reader's snapshot lacks stay out of the file";
    EXPECT_EQ(Exec(b, "PRAGMA wal_checkpoint(RESTART)"), SQLITE_OK);
    EXPECT_EQ(Count(a), 3);
    ASSERT_EQ(Exec(a, "COMMIT"), SQLITE_OK);
    EXPECT_EQ(Count(a), 5);
}

TEST_F(InProcessLockVfs, AConnectionKeptFromRestartingAppendsAndTheOtherStartsTheWalOver) {
    sqlite3* writer = Connect();
    sqlite3* other = Connect();
    ASSERT_EQ(Exec(writer, "PRAGMA journal_mode = WAL; CREATE TABLE t(x)"), SQLITE_OK);
    ASSERT_TRUE(vt::KeepFromRestartingWal(writer));
    EXPECT_EQ(Count(other), 0) << "a connection opens the WAL with its first read";
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Exec(writer, "INSERT INTO t VALUES(" + std::to_string(i) + ")"), SQLITE_OK);
    // With all frames copied and no reader in the way, the next commit would normally start the
    // WAL from the beginning.
    const int before = WalFrames(other); // wholly folded back now
    ASSERT_GT(before, 0);

    ASSERT_EQ(Exec(writer, "INSERT INTO t VALUES(5)"), SQLITE_OK);
    EXPECT_EQ(WalFrames(other), before + 1) << "appended, not started over";
    ASSERT_EQ(Exec(other, "INSERT INTO t VALUES(6)"), SQLITE_OK);
    // This connection isn't held back, so the count falls to the single frame of its own commit.
    EXPECT_EQ(WalFrames(other), 1) << "the other connection's commit started the WAL over";
    ASSERT_EQ(Exec(writer, "INSERT INTO t VALUES(7)"), SQLITE_OK);
    EXPECT_EQ(WalFrames(other), 2);
    EXPECT_EQ(Count(writer), 8);
}

TEST_F(InProcessLockVfs, AnotherProgramFindsTheStoreBusyWhileTheGameHasItAndReadsItAfter) {
    // A missing directory must give the reader's own failure status; a broken spawn would give -1
    // and make the later checks meaningless.
    ASSERT_EQ(ReadFromAnotherProcess("/nonexistent/dir/x.db"), 2) << "the child run works";
    std::string error;
    auto store = vt::SqlitePrefStore::Open(path_.string(), error);
    ASSERT_NE(store, nullptr) << error;
    store->SetInt("level", 3);
    EXPECT_EQ(ReadFromAnotherProcess(path_), 1);
    store->SetInt("level", 4);
    EXPECT_EQ(ReadFromAnotherProcess(path_), 1);
    store.reset();
    EXPECT_EQ(ReadFromAnotherProcess(path_), 0);
}

TEST_F(InProcessLockVfs, CheckpointsRunningWhileTheStoreWritesLoseNothing) {
    std::string error;
    auto store = vt::SqlitePrefStore::Open(path_.string(), error);
    ASSERT_NE(store, nullptr) << error;
    // Besides the store's own thread: a connection that checkpoints, every way, all along.
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread checkpoints([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) return;
        sqlite3_busy_timeout(db, 5);
        const int modes[] = {SQLITE_CHECKPOINT_PASSIVE, SQLITE_CHECKPOINT_FULL, SQLITE_CHECKPOINT_RESTART,
                             SQLITE_CHECKPOINT_TRUNCATE};
        for (int i = 0; !stop.load(); ++i) {
            // The result is ignored because a busy answer is normal while the store writes.
            sqlite3_wal_checkpoint_v2(db, "main", modes[i % 4], nullptr, nullptr);
            passes.fetch_add(1);
        }
        sqlite3_close(db);
    });
    constexpr int kWrites = 3000;
    for (int i = 0; i < kWrites; ++i) {
        // Fifty keys are used in turn, so each ends with its value from the last fifty writes: n7
        // is last written at i = 2957, which is 3000 - 50 + 7.
        store->SetInt("n" + std::to_string(i % 50), i);
        store->SetString("squad", "0,1,2," + std::to_string(i));
        if (i % 500 == 0) store->Checkpoint();
        ASSERT_FALSE(store->SavingFails()) << "at write " << i;
    }
    stop = true;
    checkpoints.join();
    EXPECT_GT(passes.load(), 10);
    // Closed before reopening, so the values below come from the file and not from the old store's
    // memory.
    store.reset();

    auto reopened = vt::SqlitePrefStore::Open(path_.string(), error);
    ASSERT_NE(reopened, nullptr) << error;
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(reopened->GetInt("n" + std::to_string(k), -1), kWrites - 50 + k);
    EXPECT_EQ(reopened->GetString("squad", ""), "0,1,2," + std::to_string(kWrites - 1));
}

} // namespace
