// Runs the real program, each test in a data directory of its own.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include "platform/SqlitePrefStore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class Program : public ::testing::Test {
protected:
    Program() {
        std::string tmpl = (fs::temp_directory_path() / "vantorel-program-XXXXXX").string();
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    ~Program() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the binary with `args` (data dir added unless `withDataDir` is false) and `input`
    // on standard input.
    Result Run(const std::vector<std::string>& args, const std::string& input = "", bool withDataDir = true) {
        const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
        std::ofstream(in, std::ios::binary) << input;
        std::string cmd = Quote(VANTOREL_BINARY);
        if (withDataDir) cmd += " --data-dir " + Quote((dir / "data").string());
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " <" + Quote(in.string()) + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    Result Script(const std::string& script) { return Run({"--headless", "--script", "-"}, script); }

    fs::path dir;
};

TEST_F(Program, ABigBalanceSurvivesTheRun) {
    Result r = Script("set mCoin text 3000000000\nprefs\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("mCoin\ttext\t3000000000\n"), std::string::npos) << r.out;

    r = Script("prefs\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("mCoin\ttext\t3000000000\n"), std::string::npos) << r.out;
}

TEST_F(Program, DumpPrefsIsSortedByKey) {
    ASSERT_EQ(Script("set zeta int 1\nset Mid text m\nset alpha text a b\n").status, 0);
    const Result r = Run({"--dump-prefs"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> keys;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        keys.push_back(line.substr(0, line.find('\t')));
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_NE(r.out.find("Mid\ttext\tm\n"), std::string::npos);
    EXPECT_NE(r.out.find("alpha\ttext\ta b\n"), std::string::npos);
    EXPECT_NE(r.out.find("zeta\tint\t1\n"), std::string::npos);
}

TEST_F(Program, AGarbageStoreStopsTheGameAndStaysAsItWas) {
    fs::create_directories(dir / "data");
    const fs::path store = dir / "data" / "prefs.sqlite3";
    const std::string garbage = "this is not a database\n" + std::string(4096, '\x7f');
    std::ofstream(store, std::ios::binary) << garbage;
    for (const auto& args : {std::vector<std::string>{"--dump-prefs"},
                             std::vector<std::string>{"--headless", "--script", "-"}}) {
        const Result r = Run(args, "set mCoin text 5\n");
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("prefs.sqlite3"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(store), garbage);
    }
}

// A store that was cut short or has a broken page stops the start: nothing of it is
// read as a new player's, nothing is written into it or beside it.
TEST_F(Program, ADamagedStoreIsRefusedUntouchedAndNothingIsWrittenBesideIt) {
    const fs::path data = dir / "data";
    const fs::path store = data / "prefs.sqlite3";
    Result r = Script("set level int 4\nset mCoin text 908\n" + std::string(200, '#') + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 60; ++i) r = Script("set pad" + std::to_string(i) + " text " + std::string(300, 'p') + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string whole = Slurp(store);
    ASSERT_GT(whole.size(), 5000u);
    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string malformed = whole;
    for (std::size_t i = 4096; i < 4096 + 64; ++i) malformed[i] = '\x55';
    for (const Damage& d : {Damage{"truncated", whole.substr(0, 5000)}, Damage{"malformed", malformed}}) {
        SCOPED_TRACE(d.name);
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(store, std::ios::binary) << d.bytes;
        r = Run({"--headless", "--scene", "GamePlay", "--autoplay", "1"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("prefs.sqlite3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(store), d.bytes);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(data)) files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite3"});
    }
}

TEST_F(Program, ASecondCopyOnTheSameDataDirectoryIsRefused) {
    ASSERT_EQ(Script("set level int 2\n").status, 0);
    const fs::path store = dir / "data" / "prefs.sqlite3";
    std::string error;
    auto running = vt::SqlitePrefStore::Open(store.string(), error); // the first copy
    ASSERT_NE(running, nullptr) << error;
    const std::string before = Slurp(store);
    const Result r = Run({"--headless", "--scene", "GamePlay", "--autoplay", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("another copy of the game is using it"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(store), before);
    running.reset();
    EXPECT_EQ(Run({"--headless", "--scene", "GamePlay", "--autoplay", "1"}).status, 0);
}

TEST_F(Program, ADirectoryGivenForAFileIsAnErrorAndCreatesNoStore) {
    fs::create_directories(dir / "folder");
    for (const auto& args : {std::vector<std::string>{"--headless", "--script", (dir / "folder").string()},
                             std::vector<std::string>{"--headless", "--data", (dir / "folder").string(), "--autoplay",
                                                      "1", "--scene", "GamePlay"}}) {
        SCOPED_TRACE(args[2]);
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("directory"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("JSON"), std::string::npos) << r.err;
    }
    // The bad data file stopped the start before the store was made.
    fs::remove_all(dir / "data");
    EXPECT_EQ(Run({"--headless", "--data", (dir / "folder").string(), "--autoplay", "1"}).status, 2);
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite3"));
}

TEST_F(Program, BadFlagsExitWithAMessage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--autoplay", "0", "--headless"},
        {"--autoplay", "abc", "--headless"},
        {"--autoplay", "100001", "--headless"},
        {"--autoplay", "-3", "--headless"},
        {"--autoplay", "2.5", "--headless"},
        {"--autoplay", "5"}, // the bot needs --headless for now
        {"--seed", "-1"},
        {"--ads", "maybe"},
        {"--clock", "9999-12-31 23:59:59", "--headless", "--script", "-"}, // past what the clock can hold
        {"--headless", "--script"},
        {"--headless"},
        {"--headless", "--scene", "Nowhere", "--script", "-"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("vantorel: ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Program, AnUnknownScriptCommandStopsWithItsLine) {
    const Result r = Script("frames 1\n# fine so far\nfly away\nset Late int 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("<stdin>:3: unknown command 'fly'"), std::string::npos) << r.err;
    const Result dump = Run({"--dump-prefs"});
    EXPECT_EQ(dump.out.find("Late"), std::string::npos) << "a line after the error ran";
}

} // namespace

namespace {

TEST_F(Program, AScriptedPurchaseAndMergeIsSavedForTheNextRun) {
    Result r = Run({"--headless", "--scene", "GamePlay", "--script", "-"},
                   "click PressCreatePlayerNear\nclick TutorialPanel/PressClose\ndrag 3,0 2,0\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto state = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    ASSERT_EQ(state["heroes"].size(), 2u) << r.out;
    EXPECT_EQ(state["heroes"][1]["level"], 1);
    EXPECT_EQ(state["heroes"][1]["cell"], nlohmann::json::parse("[2,0]"));
    EXPECT_EQ(state["coins"], 0);

    r = Run({"--dump-prefs"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ListContainerPlayer\ttext\t1,0,far,0_2,0,near,1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ListUnlockedPlayerNear\ttext\t0,1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("mCoin\ttext\t0\n"), std::string::npos) << r.out;
}

} // namespace
