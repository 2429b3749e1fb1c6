/*
 * Checks the preference stores at two levels. A typed suite runs the same rules against the
 * in-memory store and the SQLite one: defaults for missing keys, one value per key, literal bytes,
 * sorted listing, dump format. A second fixture then works on the SQLite file itself: reopening,
 * processes that die mid-way, refused files, failed commits, transactions, locking and
 * checkpoints. Those tests look at the file from outside, through raw SQLite connections, byte
 * comparisons, copies or forked children, so a value the store only remembers does not pass for a
 * saved one. Stores are closed before the same path is reopened, because an open store keeps
 * others out.
 */
#include "platform/PrefStore.h"

#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/SqlitePrefStore.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Runs SQL on the file through a connection of its own, as another program would.
void RawExec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // An ASSERT leaves only this helper, not the calling test, so a failed open shows up as a
    // recorded failure while the test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // Runs all the statements in the string, one after another, and stops at the first that fails.
    // The message is set only on failure, and freeing a null one does nothing.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Returns the first column of the first row as text, read through a separate connection, so it
// sees only what has been committed. A missing row or a statement that does not compile gives an
// empty string, which callers use as the sign for "not stored".
std::string RawQueryText(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// Compares by position, which works because All() lists entries in key order. Only the field that
// isText selects is compared; the other carries no meaning.
void ExpectSameEntries(const std::vector<vt::PrefEntry>& actual, const std::vector<vt::PrefEntry>& expected) {
    // Has to stop here on a mismatch, since the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(actual[i].key, expected[i].key);
        EXPECT_EQ(actual[i].isText, expected[i].isText);
        if (expected[i].isText)
            EXPECT_EQ(actual[i].textValue, expected[i].textValue);
        else
            EXPECT_EQ(actual[i].intValue, expected[i].intValue);
    }
}

// Keys and values that a careless store mangles: empty, SQL text, quotes, control
// bytes, an embedded NUL, non-ASCII, the int limits, a long text.
struct Write {
    std::string key;
    // Selects which of the two values below is written; the other is a filler that Apply ignores.
    bool isText;
    std::int32_t intValue;
    std::string textValue;
};
const std::vector<Write>& TrickyWrites() {
    // The entries with an embedded NUL need the s suffix: as a plain literal, "nul\0key" would end
    // at "nul". The keys are all different, so the number of entries is also the number of rows a
    // store should end up with.
    static const std::vector<Write> writes = {
        {"plain", false, 42, ""},
        {"", true, 0, "value under the empty key"},
        {"'; DROP TABLE prefs; --", true, 0, "Robert'); DROP TABLE prefs;--"},
        {"quote\"d", false, -1, ""},
        {"tab\tkey\n", true, 0, "line1\nline2\t\\end"},
        {"nul\0key"s, true, 0, "a\0b"s},
        {"ünïcødé ⚔", true, 0, "héros ⚔"},
        {"empty", true, 0, ""},
        {"min", false, std::numeric_limits<std::int32_t>::min(), ""},
        {"max", false, std::numeric_limits<std::int32_t>::max(), ""},
        {"zero", false, 0, ""},
        {"long", true, 0, std::string(100000, 'x') + "end"},
    };
    return writes;
}

void Apply(vt::PrefStore& store, const Write& write) {
    if (write.isText)
        store.SetString(write.key, write.textValue);
    else
        store.SetInt(write.key, write.intValue);
}

// ---------------------------------------------------------------------------------------
// Rules every store keeps.

struct MemoryBackend {
    // Takes the directory only to match the other backend's signature; this store has no file.
    static std::unique_ptr<vt::PrefStore> Make(const fs::path&) { return std::make_unique<vt::MemoryPrefStore>(); }
};
struct SqliteBackend {
    static std::unique_ptr<vt::PrefStore> Make(const fs::path& dir) {
        std::string error;
        auto store = vt::SqlitePrefStore::Open((dir / "prefs.db").string(), error);
        // A successful open must leave the error text empty, not merely return a store.
        EXPECT_EQ(error, "");
        return store;
    }
};

// Each test below is built once per backend and gets a new directory and an empty store, so no
// test sees another's keys.
template <class Backend> class PrefStoreContract : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = Backend::Make(dir_.Path());
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies may dereference
        // store_ without checking it.
        ASSERT_NE(store_, nullptr);
    }

    // Declared before store_, so it is destroyed after it: the store closes its file while the
    // directory object still exists.
    ScopedTempDir dir_;
    std::unique_ptr<vt::PrefStore> store_;
};

struct BackendNames {
    // gtest calls this for each type to label the suite, which gives PrefStoreContract/Memory
    // instead of PrefStoreContract/0. A third backend would need its own branch here, or it would
    // be labelled Sqlite.
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};
using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefStoreContract, Backends, BackendNames);

TYPED_TEST(PrefStoreContract, MissingKeyReadsAsTheCallersDefault) {
    // The this-> is required: the test class derives from a template that depends on the type
    // parameter, so a bare store_ would not be looked up there.
    vt::PrefStore& store = *this->store_;
    EXPECT_EQ(store.GetInt("FirstGame", 0), 0);
    // The same key is asked for with two different defaults, which shows that a read does not
    // store the default it was given. The empty All() at the end confirms it.
    EXPECT_EQ(store.GetInt("isOnSound", 1), 1);
    EXPECT_EQ(store.GetInt("isOnSound", -5), -5);
    EXPECT_EQ(store.GetString("ListLevel", "1"), "1");
    EXPECT_EQ(store.GetString("ListLevel", ""), "");
    EXPECT_TRUE(store.All().empty());
}

TYPED_TEST(PrefStoreContract, AKeyHoldsOnlyItsLastWriteAndReadsAsTheOtherTypeGiveTheDefault) {
    vt::PrefStore& store = *this->store_;
    store.SetInt("mCoin", 100);
    store.SetInt("mCoin", 250);
    EXPECT_EQ(store.GetInt("mCoin", 0), 250);
    EXPECT_EQ(store.GetString("mCoin", "none"), "none");

    // Changing the type must drop the old integer: were 250 still kept beside the text, the GetInt
    // below would return it instead of -9.
    store.SetString("mCoin", "1.5K");
    EXPECT_EQ(store.GetString("mCoin", "none"), "1.5K");
    EXPECT_EQ(store.GetInt("mCoin", -9), -9);

    store.SetInt("mCoin", 7);
    EXPECT_EQ(store.GetInt("mCoin", 0), 7);
    EXPECT_EQ(store.GetString("mCoin", "none"), "none");

    // An empty text is a value, not an absent key.
    store.SetString("squad", "");
    EXPECT_EQ(store.GetString("squad", "default"), "");
    EXPECT_EQ(store.GetInt("squad", 3), 3);

    // Keys are case-sensitive.
    EXPECT_EQ(store.GetInt("mcoin", -1), -1);

    // Four writes to mCoin and one to squad leave two entries, and the reads of "mcoin" and of the
    // wrong types have added none.
    const auto all = store.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, "mCoin");
    EXPECT_FALSE(all[0].isText);
    EXPECT_EQ(all[0].intValue, 7);
    EXPECT_EQ(all[1].key, "squad");
    EXPECT_TRUE(all[1].isText);
}

TYPED_TEST(PrefStoreContract, KeysAndValuesAreStoredLiterally) {
    vt::PrefStore& store = *this->store_;
    for (const Write& write : TrickyWrites())
        Apply(store, write);
    // Reads start only after every write is done, so a key that overwrote or damaged another one
    // is caught too.
    for (const Write& write : TrickyWrites()) {
        SCOPED_TRACE(write.key);
        if (write.isText) {
            EXPECT_EQ(store.GetString(write.key, "default"), write.textValue);
            // 123 is none of the integers in the list, so getting it back can only mean the
            // default was used.
            EXPECT_EQ(store.GetInt(write.key, 123), 123);
        } else {
            EXPECT_EQ(store.GetInt(write.key, 123), write.intValue);
            EXPECT_EQ(store.GetString(write.key, "default"), "default");
        }
    }
    // The NUL is part of the key: its prefix is a different key.
    EXPECT_EQ(store.GetString("nul", "absent"), "absent");
    // A wrongly merged pair of keys would make this smaller, and a key left behind by a failed
    // read would make it larger.
    EXPECT_EQ(store.All().size(), TrickyWrites().size());
}

TYPED_TEST(PrefStoreContract, AllIsSortedByKeyBytes) {
    vt::PrefStore& store = *this->store_;
    for (const char* key : {"b", "é", "B", "aa", "a", "_", "A"})
        store.SetString(key, std::string("v") + key);
    // Rewrites "a" as an integer after the text keys are in, to show that a change of type neither
    // moves the entry nor adds a second one.
    store.SetInt("a", 5);
    std::vector<std::string> keys;
    for (const auto& entry : store.All())
        keys.push_back(entry.key);
    // Bytes compare unsigned: the UTF-8 lead byte of "é" sorts after ASCII.
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "_", "a", "aa", "b", "é"}));
    const auto all = store.All();
    // Index 3 is "a" in the order A, B, _, a, aa, b, é. In bytes that is 0x41, 0x42, 0x5F, 0x61,
    // 0x61 0x61, 0x62, 0xC3 0xA9.
    EXPECT_FALSE(all[3].isText);
    EXPECT_EQ(all[3].intValue, 5);
    EXPECT_EQ(all[6].textValue, "vé");
}

TYPED_TEST(PrefStoreContract, DumpPrintsOneEscapedLinePerKey) {
    vt::PrefStore& store = *this->store_;
    // An empty store gives no header and no blank line.
    EXPECT_EQ(vt::FormatPrefDump(store), "");
    store.SetInt("mCoin", 250);
    store.SetString("ListLevel", "1,2,3");
    // Holds a tab, a newline and a backslash. The dump must write each as two characters, because
    // a raw tab would look like a field separator and a raw newline like the end of the entry.
    store.SetString("note", "a\tb\nc\\d");
    store.SetInt("Neg", -7);
    store.SetString("empty", "");
    store.SetString("tab\tkey", "x");
    // Lines come in key byte order, so the capitalised ListLevel and Neg precede the lowercase
    // keys. An empty text still has its tab after the type, which leaves an empty third field.
    EXPECT_EQ(vt::FormatPrefDump(store), "ListLevel\ttext\t1,2,3\n"
                                         "Neg\tint\t-7\n"
                                         "empty\ttext\t\n"
                                         "mCoin\tint\t250\n"
                                         "note\ttext\ta\\tb\\nc\\\\d\n"
                                         "tab\\tkey\ttext\tx\n");
}

// ---------------------------------------------------------------------------------------
// The file-backed store.

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<vt::SqlitePrefStore> Open(const fs::path& path) {
        std::string error;
        auto store = vt::SqlitePrefStore::Open(path.string(), error);
        // gtest allows ASSERT only in functions returning void, so this one records the failure
        // and returns null. Callers that go on to use the pointer assert on it themselves.
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    ScopedTempDir dir_;
    // Initialised from dir_, so it must stay declared after it.
    fs::path path_ = dir_.Path() / "prefs.db";
};

TEST_F(SqlitePrefStoreTest, ValuesSurviveReopeningAsOneRowPerKey) {
    // The in-memory store receives the same writes and serves as the model that the reopened file
    // is compared with.
    vt::MemoryPrefStore expected;
    {
        auto store = Open(path_);
        ASSERT_NE(store, nullptr);
        for (const Write& write : TrickyWrites()) {
            Apply(*store, write);
            Apply(expected, write);
        }
        // Type changes replace the row instead of adding a second one.
        for (vt::PrefStore* s : {static_cast<vt::PrefStore*>(store.get()), static_cast<vt::PrefStore*>(&expected)}) {
            // Covers integer to text, text to integer, and integer to empty text. The last one is
            // the easiest to confuse with a missing key, so it is read again after the reopen.
            s->SetString("plain", "now text");
            s->SetInt("empty", 9);
            s->SetString("min", "");
        }
    }
    // The store went out of scope above, so this counts rows in a closed file. A type change that
    // inserted instead of replacing would make the count exceed the model's.
    EXPECT_EQ(RawQueryText(path_, "SELECT count(*) FROM prefs"), std::to_string(expected.All().size()));
    // WAL mode is recorded in the database file, so a new connection that has not asked for it
    // still reports it.
    EXPECT_EQ(RawQueryText(path_, "PRAGMA journal_mode"), "wal");

    auto reopened = Open(path_);
    ASSERT_NE(reopened, nullptr);
    ExpectSameEntries(reopened->All(), expected.All());
    EXPECT_EQ(reopened->GetString("min", "default"), "");
    EXPECT_EQ(reopened->GetInt("min", 1), 1);
}

// New stores get small pages; a store an earlier build made with SQLite's usual 4 KiB
// ones keeps them, and its values, through a reopen and more writes: closed cleanly, or
// killed with its last write still only in its WAL, in 4 KiB frames.
TEST_F(SqlitePrefStoreTest, ANewStoreHasSmallPagesAndAnOlderStoreKeepsItsOwn) {
    const std::string longText(5000, 'q'); // spills over several small pages
    const fs::path older = dir_.Path() / "older.db";
    const fs::path killed = dir_.Path() / "killed.db";
    for (const fs::path& file : {older, killed})
        RawExec(file, "PRAGMA page_size = 4096; PRAGMA journal_mode = WAL; "
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                      "type TEXT NOT NULL CHECK(type IN ('int', 'text')), value NOT NULL) WITHOUT ROWID; "
                      "PRAGMA application_id = 1448366150; PRAGMA user_version = 1; "
                      "INSERT INTO prefs VALUES('level', 'int', 7), ('squad', 'text', '0,1,2')");
    // The child opens its own connection after the fork, since a SQLite connection must not be
    // carried across one. Its _exit runs no destructors and leaves the update in the WAL.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(killed.c_str(), &db) != SQLITE_OK) _exit(1);
        const int rc = sqlite3_exec(db, "UPDATE prefs SET value = 8 WHERE key = 'level'", nullptr, nullptr, nullptr);
        _exit(rc == SQLITE_OK ? 0 : 1); // no close, no checkpoint
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child cannot report a gtest failure to this process, so its exit code is the only sign
    // that its update succeeded.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Proves the setup: with an empty WAL the "killed" case would be no different from a file that
    // was closed cleanly.
    ASSERT_GT(fs::file_size(killed.string() + "-wal"), 0u);

    struct Case {
        fs::path path;
        const char* pageSize;
        int level; // as stored before this open; 0 for none
    };
    // The new file has no level, so the default 0 comes back. The older one gives its inserted 7,
    // and the killed one gives 8, which is found only if the WAL is read on opening; the main file
    // alone would give 7.
    for (const Case& c : {Case{path_, "1024", 0}, Case{older, "4096", 7}, Case{killed, "4096", 8}}) {
        SCOPED_TRACE(c.path.filename().string());
        {
            auto store = Open(c.path);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetInt("level", 0), c.level);
            store->SetString("board", longText);
            store->SetInt("mCoin", 250);
        }
        // Asked after the store has closed, so the answer is the size kept in the file. The text
        // of 5000 characters written just before needs several pages at 1024 bytes and two at
        // 4096.
        EXPECT_EQ(RawQueryText(c.path, "PRAGMA page_size"), c.pageSize);
        auto reopened = Open(c.path);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("level", 0), c.level);
        EXPECT_EQ(reopened->GetString("board", ""), longText);
        EXPECT_EQ(reopened->GetInt("mCoin", 0), 250);
    }
    // squad was inserted by the raw SQL and not touched since, so it shows that rows nobody
    // rewrote survive as well.
    for (const fs::path& file : {older, killed})
        EXPECT_EQ(Open(file)->GetString("squad", ""), "0,1,2");
}

TEST_F(SqlitePrefStoreTest, AWriteIsOnDiskWhenTheCallReturnsEvenIfTheGameDiesRightAfter) {
    // The fork comes before this process has opened the file, so the child inherits no connection
    // or lock on it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Calls the store's Open directly and answers through the exit code, because a failed
        // gtest check in the child would be lost.
        std::string error;
        auto store = vt::SqlitePrefStore::Open(path_.string(), error);
        if (!store) _exit(1);
        store->SetInt("level", 12);
        store->SetString("squad", "0,1,2");
        _exit(0); // no destructor, no close, no checkpoint
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto store = Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("level", 0), 12);
    EXPECT_EQ(store->GetString("squad", ""), "0,1,2");
}

TEST_F(SqlitePrefStoreTest, RefusesAFileItCannotUseAndLeavesItAsItWas) {
    // Makes a small valid store and closes it on return, so the raw edits that follow are not
    // refused by a store that is still open.
    auto makeOurs = [](const fs::path& path) {
        std::string error;
        auto store = vt::SqlitePrefStore::Open(path.string(), error);
        ASSERT_NE(store, nullptr) << error;
        store->SetInt("level", 3);
    };
    // prepare gets the full path and builds whatever should be refused there. expectedError is
    // only a part of the message, as the path must appear in it too.
    struct Case {
        const char* name;
        std::string relativePath;
        std::function<void(const fs::path&)> prepare;
        const char* expectedError;
    };
    // A store of many pages, checkpointed, so the file alone holds it.
    auto fillOurs = [](const fs::path& path) {
        std::string error;
        auto store = vt::SqlitePrefStore::Open(path.string(), error);
        ASSERT_NE(store, nullptr) << error;
        store->SetInt("FirstGame", 1);
        store->SetInt("level", 5);
        // The values alone come to 200 * 200 = 40,000 bytes, so the file reaches well past the
        // places where the cases below cut or overwrite it: 5000, 16384, and 4096 to 4159.
        for (int i = 0; i < 200; ++i)
            store->SetString("pad" + std::to_string(i), std::string(200, 'p'));
    };
    auto FillOurs = [&](const fs::path& path) { fillOurs(path); };
    const std::vector<Case> cases = {
        {"garbage bytes", "garbage.db",
         [](const fs::path& p) {
             // The pattern is fixed, so each run sees the same bytes. The first is 13, which
             // already differs from the "S" that starts a SQLite header.
             std::string bytes;
             for (int i = 0; i < 8192; ++i)
                 bytes += static_cast<char>((i * 7919 + 13) % 251);
             WriteBytes(p, bytes);
         },
         "not a SQLite database"},
        {"a text file", "notes.db", [](const fs::path& p) { WriteBytes(p, "FirstGame=1\nmCoin=250\n"); },
         "not a SQLite database"},
        {"another program's database", "other.db",
         [](const fs::path& p) { RawExec(p, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);"); },
         "wrong schema"},
        {"a prefs table with other columns", "alike.db",
         [](const fs::path& p) {
             // The table has the expected name, so checking only that prefs exists would accept
             // this file.
             RawExec(p, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('k', 1);");
         },
         "wrong schema"},
        {"another program's application id", "appid.db",
         [](const fs::path& p) { RawExec(p, "PRAGMA application_id = 1234; CREATE TABLE t(x);"); }, "another program"},
        {"our file with a renamed column", "renamed.db",
         [&](const fs::path& p) {
             // Starts from a real store, so only the column name differs from a file that would be
             // accepted.
             makeOurs(p);
             RawExec(p, "ALTER TABLE prefs RENAME COLUMN value TO payload;");
         },
         "has columns (key, type, payload)"},
        {"our file with a constraint broken by hand", "check.db",
         [&](const fs::path& p) {
             makeOurs(p);
             // Edits the stored CREATE TABLE text directly. The columns keep their names and only
             // the CHECK changes, so comparing column names alone would not reveal it.
             RawExec(p, "PRAGMA writable_schema = ON; "
                        "UPDATE sqlite_schema SET sql = replace(sql, 'type IN', 'tXpe IN') WHERE name = 'prefs';");
         },
         "wrong schema"},
        {"our file with a trigger added", "trigger.db",
         [&](const fs::path& p) {
             makeOurs(p);
             // The prefs table itself is untouched here, so the schema check has to cover other
             // objects too. With this trigger in place, each inserted row would empty the table.
             RawExec(p, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
         },
         "wrong schema"},
        {"our file in a newer file format", "format.db",
         [&](const fs::path& p) {
             FillOurs(p);
             std::string bytes = ReadBytes(p);
             bytes[18] = 't'; // the write version: SQLite would open it and refuse every write
             WriteBytes(p, bytes);
         },
         "newer file format"},
        {"our file from a newer build", "newer.db",
         [&](const fs::path& p) {
             makeOurs(p);
             // One above the user_version of 1 that the hand-made older files carry and that is
             // accepted.
             RawExec(p, "PRAGMA user_version = 2;");
         },
         "newer than this build"},
        {"our file truncated", "truncated.db",
         [&](const fs::path& p) {
             FillOurs(p);
             // 5000 is not a multiple of the 1024-byte page: four pages take 4096 bytes and the
             // fifth is cut after 904.
             fs::resize_file(p, 5000);
         },
         "damaged"},
        {"our file truncated at a page boundary", "short.db",
         [&](const fs::path& p) {
             FillOurs(p);
             // 16384 bytes are exactly 16 pages of 1024, so no partial page gives the cut away;
             // the file is just shorter than its contents need.
             fs::resize_file(p, 4 * 4096);
         },
         "damaged"},
        {"our file with a page overwritten", "malformed.db",
         [&](const fs::path& p) {
             FillOurs(p);
             std::string bytes = ReadBytes(p);
             // With 1024-byte pages, offset 4096 is the start of page 5. The file header on page 1
             // and the file length stay right, so neither gives the damage away.
             for (std::size_t i = 4096; i < 4096 + 64; ++i)
                 bytes[i] = 'U';
             WriteBytes(p, bytes);
         },
         "damaged"},
        {"a path that is a directory", "dir.db", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"a directory that does not exist", "missing/prefs.db", [](const fs::path&) {}, "does not exist"},
        {"a parent that is a file", "plainfile/prefs.db", [](const fs::path& p) { WriteBytes(p.parent_path(), "x"); },
         "is not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_.Path() / c.relativePath;
        c.prepare(path);
        // False for the directory case and for the paths whose parent is missing or is a file;
        // those have no bytes to compare.
        const bool isFile = fs::is_regular_file(path);
        const std::string before = isFile ? ReadBytes(path) : std::string();

        std::string error;
        auto store = vt::SqlitePrefStore::Open(path.string(), error);
        EXPECT_EQ(store, nullptr);
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << error;
        // The message must name the file as well as the reason, so the player can tell which one
        // is meant.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        if (isFile) {
            EXPECT_EQ(ReadBytes(path), before);
        }
        // Nothing is written beside it either.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(path.string() + suffix)) << suffix;
    }
    // A refused open must not create the missing parent directory on its way.
    EXPECT_FALSE(fs::exists(dir_.Path() / "missing"));
}

TEST_F(SqlitePrefStoreTest, RefusesAReadOnlyFileOrDirectory) {
    // Root writes through file modes, so the modes prove nothing there.
    if (geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // its bytes are taken and its mode is changed.
    Open(path_)->SetInt("level", 3);
    const std::string before = ReadBytes(path_);

    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string error;
    EXPECT_EQ(vt::SqlitePrefStore::Open(path_.string(), error), nullptr);
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path_), before);

    // A writable file in a read-only directory: the WAL cannot be created next to it.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Cleared so that the text checked below can only come from the second attempt.
    error.clear();
    EXPECT_EQ(vt::SqlitePrefStore::Open(path_.string(), error), nullptr);
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path_), before);
}

// The two ways a commit fails in the field: no room on the device, and the file locked
// for writing by some other program.
TEST_F(SqlitePrefStoreTest, AFailedWriteStaysReadableAndIsCommittedWhenTheFileTakesItAgain) {
    struct Case {
        const char* name;
        bool retryByTick; // else by the next write
    };
    // Each cause of failure is paired with each way of recovering, and each pair gets its own
    // file, so no case starts from another's leftovers.
    for (const Case c :
         {Case{"disk full", true}, Case{"disk full", false}, Case{"locked", true}, Case{"locked", false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.retryByTick ? ", retried by the clock" : ", retried by a write"));
        const fs::path path = dir_.Path() / (std::string(c.name) + (c.retryByTick ? "-t.db" : "-w.db"));
        auto store = Open(path);
        ASSERT_NE(store, nullptr);
        store->SetString("mCoin", "100");
        store->SetInt("level", 4);
        // Without a wait, a locked file fails the write at once instead of holding the test up for
        // the timeout.
        store->SetBusyTimeout(0);

        sqlite3* other = nullptr;
        const bool full = std::string(c.name) == "disk full";
        if (full) {
            store->LimitPages(1); // never below the current size: no room for one more page
        } else {
            ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
            // Takes the write lock without changing anything. In WAL mode readers are still let
            // in, which is why RawQueryText works below while this is held.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const std::string big(20000, 'c'); // needs new pages
        {
            vt::LogCapture log;
            store->SetString("mCoin", "250" + big);
            store->SetInt("level", 5);
            store->SetString("mCoin", "300" + big);
            // The game reads what it wrote, never the older stored value.
            EXPECT_EQ(store->GetString("mCoin", "?"), "300" + big);
            EXPECT_EQ(store->GetInt("level", -1), 5);
            EXPECT_TRUE(store->SavingFails());
            // Three writes failed but two are pending: the second mCoin value replaces the first,
            // so only the latest value per key waits.
            EXPECT_EQ(store->PendingWrites(), 2u);
            const std::string text = log.Text();
            EXPECT_NE(text.find("cannot save progress to " + path.string()), std::string::npos) << text;
            // Told once, not once a write.
            EXPECT_EQ(text.find("cannot save progress", text.find("cannot save progress") + 1), std::string::npos)
                << text;
        }
        // The file still holds the value from before the failure; neither of the two large texts
        // reached it, not even in part.
        EXPECT_EQ(RawQueryText(path, "SELECT value FROM prefs WHERE key = 'mCoin'"), "100");
        // The cause is still present, so whether or not this tick retries, the store must go on
        // reporting the failure.
        store->Tick(0.5);
        EXPECT_TRUE(store->SavingFails()) << "still no room";

        if (full)
            store->LimitPages(0);
        else {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // A new capture, started after the cause is gone, so the recovery message must come from
        // the retry below.
        vt::LogCapture log;
        if (c.retryByTick) {
            // The ticks add up: 0.5 + 0.4 = 0.9 is still under a second, and the next 0.7 makes
            // 1.6, which is past it.
            store->Tick(0.4);
            EXPECT_TRUE(store->SavingFails()) << "retried about once a second, not every frame";
            store->Tick(0.7);
        } else {
            // Writes an unrelated key: its commit must carry the waiting mCoin and level along.
            store->SetInt("Tutorial", 1);
        }
        EXPECT_FALSE(store->SavingFails());
        EXPECT_EQ(store->PendingWrites(), 0u);
        EXPECT_TRUE(log.Contains("progress is saved again")) << log.Text();
        EXPECT_EQ(RawQueryText(path, "SELECT value FROM prefs WHERE key = 'mCoin'"), "300" + big);
        // Closed explicitly, because the path cannot be opened again while this store holds it.
        store.reset();
        auto reopened = Open(path);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetString("mCoin", "?"), "300" + big);
        EXPECT_EQ(reopened->GetInt("level", -1), 5);
        // Only the variant retried by a write ever set Tutorial; the other must still give the
        // default.
        EXPECT_EQ(reopened->GetInt("Tutorial", 0), c.retryByTick ? 0 : 1);
    }
}

TEST_F(SqlitePrefStoreTest, ATransactionIsCommittedWholeWhenTheOutermostOneEnds) {
    auto store = Open(path_);
    ASSERT_NE(store, nullptr);
    store->SetString("mCoin", "100");
    // Reads the committed value from outside while the store is open, to compare with what the
    // store itself returns. The key is pasted into the SQL unescaped, so pass only plain names
    // without quotes.
    auto stored = [&](const char* key) {
        return RawQueryText(path_, ("SELECT value FROM prefs WHERE key = '" + std::string(key) + "'").c_str());
    };
    {
        vt::PrefTransaction purchase(*store);
        store->SetString("mCoin", "50");
        {
            vt::PrefTransaction inner(*store);
            store->SetInt("CurrentCoinBuyNear", 120);
        }
        store->SetString("ListContainerPlayer", "0,0,near,0");
        // The inner transaction has ended by now, yet nothing is in the file: the store answers
        // from its pending writes while the other connection still sees 100 and no row for the new
        // key.
        EXPECT_EQ(store->GetString("mCoin", "?"), "50");
        EXPECT_EQ(store->GetInt("CurrentCoinBuyNear", 0), 120);
        EXPECT_EQ(stored("mCoin"), "100");
        EXPECT_EQ(stored("CurrentCoinBuyNear"), "");
        // One for each of the three keys written so far, including the one from the inner
        // transaction.
        EXPECT_EQ(store->PendingWrites(), 3u);
    }
    EXPECT_EQ(store->PendingWrites(), 0u);
    EXPECT_EQ(stored("mCoin"), "50");
    EXPECT_EQ(stored("CurrentCoinBuyNear"), "120");
    EXPECT_EQ(stored("ListContainerPlayer"), "0,0,near,0");
    // An end without a begin changes nothing.
    store->EndTransaction();
    // Outside a transaction a write commits before the call returns. If the extra end had upset
    // the nesting count, this one could be left waiting.
    store->SetInt("level", 2);
    EXPECT_EQ(stored("level"), "2");
}

TEST_F(SqlitePrefStoreTest, AKillInsideATransactionKeepsNoneOfItsWrites) {
    auto store = Open(path_);
    ASSERT_NE(store, nullptr);
    store->SetString("mCoin", "100");
    int writes = 0;
    // Set after the first mCoin write, so the count begins with the transaction: mCoin is 1, level
    // is 2, and the store is abandoned at the third, "never".
    store->SetWriteHook([&](std::string_view) {
        if (++writes == 3) store->Abandon();
    });
    {
        vt::PrefTransaction settlement(*store);
        store->SetString("mCoin", "1000");
        store->SetInt("level", 1);
        store->SetString("never", "saved");
    }
    // The transaction object has ended on an abandoned store by now, and that end must not commit.
    // This later write must work in memory but not reach the file either.
    store->SetInt("after", 1);
    EXPECT_EQ(store->GetInt("after", 0), 1) << "reads still follow writes";
    // The abandoned store object is still alive here, so the open succeeds only if Abandon itself
    // released the file.
    auto reopened = Open(path_);
    ASSERT_NE(reopened, nullptr) << "the abandoned store lets go of its lock";
    EXPECT_EQ(reopened->GetString("mCoin", "?"), "100");
    EXPECT_EQ(reopened->GetInt("level", -1), -1);
    // The single entry is the mCoin from before the transaction; level, "never" and "after" are
    // all absent.
    EXPECT_EQ(reopened->All().size(), 1u);
}

TEST_F(SqlitePrefStoreTest, ASecondCopyOfTheGameIsRefusedWhileTheFirstHoldsTheStore) {
    auto first = Open(path_);
    ASSERT_NE(first, nullptr);
    first->SetInt("level", 3);
    // Taken while the first store is open, to show that the refused attempts do not alter the main
    // file under it.
    const std::string before = ReadBytes(path_);

    std::string error;
    EXPECT_EQ(vt::SqlitePrefStore::Open(path_.string(), error), nullptr);
    EXPECT_NE(error.find("another copy of the game is using it"), std::string::npos) << error;
    EXPECT_NE(error.find(path_.string()), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path_), before);

    // Another process is refused the same way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string why;
        // Exits with 0 only if the open was refused and for the right reason. _exit also keeps the
        // child from running the destructor of the store it inherited from the parent.
        _exit(vt::SqlitePrefStore::Open(path_.string(), why) == nullptr && why.find("another copy") != std::string::npos
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first->SetInt("level", 4); // the first copy goes on writing
    // Closing the first store is what lets the second one in, and the value 4 shows that the
    // refused attempts did not disturb its writing.
    first.reset();
    auto second = Open(path_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetInt("level", 0), 4);
}

TEST_F(SqlitePrefStoreTest, HandEditedRowsReadAsMissingAndCanBeWrittenAgain) {
    Open(path_)->SetInt("level", 3);
    // All three rows pass the table's own constraints but are no 32-bit integers: 5000000000 is
    // above 2147483647, the second is a blob, and the third is a text under the type 'int'.
    RawExec(path_, "INSERT INTO prefs VALUES('big', 'int', 5000000000);"
                   "INSERT INTO prefs VALUES('odd', 'int', x'00ff');"
                   "UPDATE prefs SET value = 'three' WHERE key = 'level';");
    vt::LogCapture log;
    auto store = Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("big", -1), -1);
    EXPECT_EQ(store->GetInt("odd", -1), -1);
    EXPECT_EQ(store->GetInt("level", -1), -1);
    // The listing must skip the same rows that single reads treat as missing, so both views agree.
    EXPECT_TRUE(store->All().empty());
    EXPECT_TRUE(log.Contains("ignoring unreadable value of 'level'")) << log.Text();

    // The bad row still occupies the key, so this write has to replace it; a plain insert would
    // hit the primary key.
    store->SetInt("level", 4);
    store.reset();
    EXPECT_EQ(Open(path_)->GetInt("level", -1), 4);
}

TEST_F(SqlitePrefStoreTest, TellsHowLongItsCommitsKeptTheGameWhenItCloses) {
    // Outlives the store in the block below, because the summary is logged when the store is
    // destroyed.
    vt::LogCapture log;
    {
        auto store = Open(path_);
        ASSERT_NE(store, nullptr);
        {
            vt::PrefTransaction action(*store);
            store->SetInt("level", 1);
            store->SetInt("mCoin", 2);
        }
        store->SetInt("level", 2);
        // Five lines of work, two commits: the transaction with two writes counts once, and the
        // single write after it counts once.
        EXPECT_EQ(store->CallTimes().Count(), 2u) << "one commit per action";
        EXPECT_GT(store->CallTimes().MaxUs(), 0.0);
    }
    EXPECT_TRUE(log.Contains("preference store: 2 calls reached the file; p50 ")) << log.Text();
}

// Passes that writes ask for come at most one per 100 ms; one asked for in between is
// put off, not dropped, so a batch of writes reaches the main file without a quiet moment.
TEST_F(SqlitePrefStoreTest, BatchesOfWritesReachTheMainFileWithoutAQuietMoment) {
    auto store = Open(path_);
    ASSERT_NE(store, nullptr);
    const fs::path copy = dir_.Path() / "copy.db";
    // Copies the main file without its WAL and queries the copy, so a value still only in the WAL
    // is not found. Any other answer, including a copy that cannot be read, leads to another try:
    // up to 200 tries 10 ms apart, about two seconds. Returns the last value seen, so a failure
    // shows how far the file got.
    auto inMainFile = [&](const std::string& value) {
        std::string folded;
        for (int attempt = 0; attempt < 200 && folded != value; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);
            folded = RawQueryText(copy, "SELECT value FROM prefs WHERE key = 'coins'");
        }
        return folded;
    };
    // The second batch asks for its pass right after the first one's.
    for (int batch = 1; batch <= 2; ++batch) {
        // The last writes are 1064 and 2064, so the second batch cannot be mistaken for the first.
        // The store is not called again while polling, so the put-off pass has to happen without
        // further writes or ticks.
        for (int i = 1; i <= 64; ++i)
            store->SetInt("coins", batch * 1000 + i);
        EXPECT_EQ(inMainFile(std::to_string(batch * 1000 + 64)), std::to_string(batch * 1000 + 64));
    }
}

TEST_F(SqlitePrefStoreTest, CheckpointMovesWritesIntoTheMainFile) {
    auto store = Open(path_);
    ASSERT_NE(store, nullptr);
    store->SetInt("level", 5);
    store->SetString("squad", "1,2");
    // The store stays open to the end of the test, so it is this call, not the closing of the
    // store, that must have moved the values.
    EXPECT_TRUE(store->CheckpointNow());

    // The main file alone, without its WAL, now holds the values.
    const fs::path copy = dir_.Path() / "copy.db";
    fs::copy_file(path_, copy);
    // The copy has a path of its own, so it can be opened while the original is still held.
    auto fromCopy = Open(copy);
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->GetInt("level", 0), 5);
    EXPECT_EQ(fromCopy->GetString("squad", ""), "1,2");
}

} // namespace
