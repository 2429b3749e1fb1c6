// Runs the real program, each test in a data directory of its own.
#include "platform/SqlitePrefStore.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

// Makes one shell word of any text. A single quote can't stand inside single quotes, so each one
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs within one test share dir/data, so what one run saves the next one reads; between tests
// nothing is shared.
class Program : public ::testing::Test {
protected:
    Program() {
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and
        // dir can be taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "vantorel-program-XXXXXX").string();
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    ~Program() override {
        // The error_code form reports a failed removal without throwing, which in a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the binary with `args` (data dir added unless `withDataDir` is false) and `input`
    // on standard input.
    Result Run(const std::vector<std::string>& args, const std::string& input = "", bool withDataDir = true) {
        // These lie beside the data directory, not in it, so they don't show up when a test lists
        // what the game left there. Each run overwrites them.
        const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
        // The temporary stream closes at the end of this statement, so the input is completely
        // written before the program starts.
        std::ofstream(in, std::ios::binary) << input;
        std::string cmd = Quote(VANTOREL_BINARY);
        if (withDataDir) cmd += " --data-dir " + Quote((dir / "data").string());
        for (const auto& a : args)
            cmd += " " + Quote(a);
        cmd += " <" + Quote(in.string()) + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int raw = std::system(cmd.c_str());
        Result r;
        // Only a normal exit has an exit code; a crash gives -1, which matches no status the tests
        // expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    // The script goes in through standard input, which "-" names.
    Result Script(const std::string& script) { return Run({"--headless", "--script", "-"}, script); }

    fs::path dir;
};

TEST_F(Program, ABigBalanceSurvivesTheRun) {
    // The amount is above 2147483647, the most a signed 32-bit integer holds, so a balance
    // narrowed to one on the way would come back changed. The second run has to read it from the
    // store.
    Result r = Script("set mCoin text 3000000000\nprefs\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("mCoin\ttext\t3000000000\n"), std::string::npos) << r.out;

    r = Script("prefs\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("mCoin\ttext\t3000000000\n"), std::string::npos) << r.out;
}

TEST_F(Program, DumpPrefsIsSortedByKey) {
    // Set in an order that isn't sorted. The comparison below goes by bytes, where capitals come
    // before small letters: Mid, alpha, zeta.
    ASSERT_EQ(Script("set zeta int 1\nset Mid text m\nset alpha text a b\n").status, 0);
    const Result r = Run({"--dump-prefs"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> keys;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // Two tabs part key, type and value; the value "a b" shows that a space is no separator.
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
    for (const auto& args :
         {std::vector<std::string>{"--dump-prefs"}, std::vector<std::string>{"--headless", "--script", "-"}}) {
        // The script would change the balance if the store were accepted or replaced by a new one,
        // and the comparison of the bytes below would then fail.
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
    // Each run saves one more value of 300 characters, about 18000 in all, so the store grows over
    // several pages and both kinds of damage below hit real content.
    for (int i = 0; i < 60; ++i)
        r = Script("set pad" + std::to_string(i) + " text " + std::string(300, 'p') + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string whole = Slurp(store);
    // Otherwise the cut to 5000 bytes would leave the file whole.
    ASSERT_GT(whole.size(), 5000u);
    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string malformed = whole;
    // With SQLite's usual 4096-byte pages this spoils the start of the second page and leaves the
    // first, with the file header, intact: the file still looks like a database. The truncated
    // copy likewise keeps one whole page and 904 bytes of the next.
    for (std::size_t i = 4096; i < 4096 + 64; ++i)
        malformed[i] = '\x55';
    for (const Damage& d : {Damage{"truncated", whole.substr(0, 5000)}, Damage{"malformed", malformed}}) {
        SCOPED_TRACE(d.name);
        // Clears whatever earlier runs left in the directory, so that the listing below shows only
        // what this run adds.
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(store, std::ios::binary) << d.bytes;
        r = Run({"--headless", "--scene", "GamePlay", "--autoplay", "1"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("prefs.sqlite3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(store), d.bytes);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(data))
            files.push_back(entry.path().filename().string());
        // The whole listing is compared, so a journal, a lock file or a backup left beside the
        // store fails the test as well.
        EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite3"});
    }
}

TEST_F(Program, ASecondCopyOnTheSameDataDirectoryIsRefused) {
    ASSERT_EQ(Script("set level int 2\n").status, 0);
    const fs::path store = dir / "data" / "prefs.sqlite3";
    std::string error;
    // The test process plays the first copy by holding the store open through the game's own
    // class. It must keep `running` until the refused run is over.
    auto running = vt::SqlitePrefStore::Open(store.string(), error); // the first copy
    ASSERT_NE(running, nullptr) << error;
    const std::string before = Slurp(store);
    const Result r = Run({"--headless", "--scene", "GamePlay", "--autoplay", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("another copy of the game is using it"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(store), before);
    // Letting go of the store and repeating the same command shows that the open store alone
    // caused the refusal.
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
        // A directory has to be named as the problem, not read as an empty file and reported as
        // bad JSON.
        EXPECT_EQ(r.err.find("JSON"), std::string::npos) << r.err;
    }
    // The bad data file stopped the start before the store was made.
    fs::remove_all(dir / "data");
    // The directory was cleared first because the runs above, which share it, may have made a
    // store of their own.
    EXPECT_EQ(Run({"--headless", "--data", (dir / "folder").string(), "--autoplay", "1"}).status, 2);
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite3"));
}

TEST_F(Program, BadFlagsExitWithAMessage) {
    // The clock rows go from wrong shapes to values of the right shape that no calendar or day
    // has, such as 30 February or hour 25, so matching the pattern alone is not enough to be
    // accepted.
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
        {"--headless", "--script", "-", "--clock"},
        {"--headless", "--script", "-", "--clock", "2026-01-05"},
        {"--headless", "--script", "-", "--clock", "2026-01-05T10:00:00"},
        {"--headless", "--script", "-", "--clock", "2026-02-30 10:00:00"},
        {"--headless", "--script", "-", "--clock", "2026-01-05 25:00:00"},
        {"--headless", "--script", "-", "--clock", "now"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        // rfind with position 0 can match only at the start, so the message must begin with the
        // program's name.
        EXPECT_EQ(r.err.rfind("vantorel: ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        // Picks the rows with --clock fourth and a value after it. The row that ends in --clock
        // has four arguments, so args[4] is never read for it, and the row that starts with
        // --clock is held only to the general checks above.
        if (args.size() > 4 && args[3] == "--clock") {
            EXPECT_NE(r.err.find("--clock takes a local time \"YYYY-MM-DD HH:MM:SS\", not '" + args[4] + "'"),
                      std::string::npos)
                << r.err;
        }
    }
}

// A seeded headless run started with --clock stamps what it writes from that time plus the
// game time it has run, whatever the machine's time and however fast it runs; a script's
// `clock +SECONDS` moves the stamps after it.
TEST_F(Program, AHeadlessRunStampsFromItsClockAndGameTime) {
    // Each tag gets a data directory of its own, so every run starts as a new player with an empty
    // event log. The directory is already among the arguments, hence withDataDir is false.
    const auto run = [this](const std::string& tag, const std::string& script) {
        const fs::path data = dir / tag;
        std::vector<std::string> args = {"--headless", "--data-dir",          data.string(), "--seed",   "3",
                                         "--clock",    "2026-01-05 10:00:00", "--scene",     "GamePlay", "--autoplay",
                                         "1"};
        if (!script.empty()) args.insert(args.end(), {"--script", "-"});
        const Result r = Run(args, script, /*withDataDir=*/false);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<nlohmann::json> events;
        std::istringstream lines(Slurp(data / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);)
            events.push_back(nlohmann::json::parse(line));
        return events;
    };
    const auto first = run("a", "");
    const auto again = run("b", "");
    ASSERT_FALSE(first.empty());
    // Compares whole events, time stamps included and without a tolerance.
    EXPECT_EQ(first, again) << "the same stamps in a second run, at another moment of the machine";
    // The month stays 0, which is January, and years count from 1900. With tm_isdst at -1, mktime
    // works out daylight saving from the local time zone, which fits --clock taking a local time.
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mday = 5;
    tm.tm_hour = 10;
    tm.tm_isdst = -1;
    const double start = static_cast<double>(std::mktime(&tm));
    // The battle's result is logged after a few seconds of game time.
    const double t = first.back()["t"].get<double>();
    EXPECT_GT(t, start);
    // A few minutes leave room for the battle, yet a stamp taken from the machine's clock would
    // fall outside them.
    EXPECT_LT(t, start + 300.0);

    const auto skipped = run("c", "clock +86400\n");
    // With the same number of events in both runs, the last ones can be compared as the same
    // event; they must lie one day, 86400 s, apart.
    ASSERT_EQ(skipped.size(), first.size());
    EXPECT_NEAR(skipped.back()["t"].get<double>() - t, 86400.0, 1e-3);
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
                   "click PressCreatePlayerNear\nclick PressCloseTuTorial\ndrag 3,0 2,0\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The state is one line of JSON, so the text up to the first newline is parsed.
    const auto state = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    // A new player has two heroes. The purchase makes three, and dragging the one on 3,0 onto its
    // match on 2,0 makes two again, the second now at level 1.
    ASSERT_EQ(state["heroes"].size(), 2u) << r.out;
    EXPECT_EQ(state["heroes"][1]["level"], 1);
    EXPECT_EQ(state["heroes"][1]["cell"], nlohmann::json::parse("[2,0]"));
    EXPECT_EQ(state["coins"], 0);

    r = Run({"--dump-prefs"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Heroes are joined by "_", each written as its cell, kind and level: "2,0,near,1" is the
    // merged hero that the state showed on [2,0].
    EXPECT_NE(r.out.find("ListContainerPlayer\ttext\t1,0,far,0_2,0,near,1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ListUnlockedPlayerNear\ttext\t0,1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("mCoin\ttext\t0\n"), std::string::npos) << r.out;
}

// The PVP button goes by its field's name, locked below level 10 as it is on a first run.
TEST_F(Program, ScriptsReachTheButtonsByTheirFieldsNames) {
    const Result r = Run({"--headless", "--scene", "GamePlay", "--script", "-"}, "ui PVP_Btn\nclick PVP_Btn\n");
    // Clicking a locked button is only noted on stderr; it doesn't stop the script as an unknown
    // command does.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto ui = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(ui["name"], "PVP_Btn");
    EXPECT_EQ(ui["shown"], true);
    EXPECT_EQ(ui["interactable"], false);
    EXPECT_NE(r.err.find("click PVP_Btn: not interactable"), std::string::npos) << r.err;
}

// Where no window can open, a player reads one line on stderr, in words of the game's own;
// the bot's progress and the video system's wording wait for --verbose.
TEST_F(Program, WithoutADisplayThePlayerReadsOneLineAndTheBotPlays) {
    ::setenv("SDL_VIDEODRIVER", "nosuchdriver", 1); // a video driver that cannot start
    // Both runs inherit the variable through std::system. It is unset before the checks because a
    // failed ASSERT leaves the test at once and would hand the variable on to later tests.
    Result r = Run({});
    const Result verbose = Run({"--verbose"});
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("the bot plays three battles"), std::string::npos) << r.err;
    // The driver's name could only come from the video system's own message.
    EXPECT_EQ(r.err.find("nosuchdriver"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "three battles and the summary:\n" << r.out;
    EXPECT_NE(verbose.err.find("autoplay: closing"), std::string::npos) << verbose.err;
}

// The README's examples, run one after the other in one data directory as a reader would,
// do what the README says of them: the balance the first one gives is the second one's.
TEST_F(Program, TheReadmeExamplesDoWhatTheySay) {
    std::vector<std::string> lines;
    {
        std::ifstream readme(fs::path(VANTOREL_SOURCE_DIR) / "README.md");
        ASSERT_TRUE(readme);
        bool inBlock = false;
        for (std::string line; std::getline(readme, line);) {
            // A fence opens or closes a block. Lines are dropped at each fence until a block that
            // held game commands closes, so only the first such block is used.
            if (line.rfind("```", 0) == 0) {
                if (inBlock && !lines.empty()) break;
                inBlock = !inBlock;
                lines.clear();
                continue;
            }
            if (inBlock && line.find("build/vantorel --headless") != std::string::npos) lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 3u) << "the examples block moved";
    const std::string data = (dir / "v").string();
    std::vector<Result> results;
    for (std::string line : lines) {
        // Moves the examples into the test's directory. The search goes on behind the inserted
        // text because that may contain "/tmp/v" itself: under /tmp the directory is named
        // /tmp/vantorel-program-..., and starting over would replace it again without end.
        for (std::size_t at = 0; (at = line.find("/tmp/v", at)) != std::string::npos; at += data.size())
            line.replace(at, 6, data);
        // 14 is the length of "build/vantorel", which each collected line is known to contain.
        line.replace(line.find("build/vantorel"), 14, Quote(VANTOREL_BINARY));
        const fs::path out = dir / "out", err = dir / "err";
        // The parentheses make the redirections cover the whole line, even if it holds several
        // commands or a pipe.
        const int raw = std::system(("(" + line + ") >" + Quote(out.string()) + " 2>" + Quote(err.string())).c_str());
        results.push_back({WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)});
    }
    ASSERT_EQ(results[0].status, 0) << results[0].err;
    EXPECT_NE(results[0].out.find("mCoin\ttext\t3000000000\n"), std::string::npos) << results[0].out;
    ASSERT_EQ(results[1].status, 0) << results[1].err;
    const auto first = nlohmann::json::parse(results[1].out.substr(0, results[1].out.find('\n')));
    // A floor instead of an exact sum, because the bot may buy heroes before it fights. 3000000000
    // wrapped to 32 bits would be -1294967296 and fail.
    EXPECT_GT(first["balanceAtFight"].get<std::int64_t>(), 100000000) << "the big balance was lost: " << first;
    // The bot prints a line per battle and then a summary, so 21 lines are 20 battles.
    EXPECT_EQ(std::count(results[1].out.begin(), results[1].out.end(), '\n'), 21);
#if VANTOREL_HAS_WINDOW
    // The third example runs in every build, but its result counts only where the program was
    // built with a window.
    EXPECT_EQ(results[2].status, 0) << results[2].err;
    EXPECT_GT(fs::file_size(dir / "v" / "fight.png"), 0u);
#endif
}

} // namespace

namespace {

TEST_F(Program, WithoutASceneTheGameOpensOnTheSplashAndReachesTheBoard) {
    // The two states are taken 7 seconds of waiting apart, which must be enough for the splash to
    // give way to the board.
    const Result r = Script("state\nwait 7\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(nlohmann::json::parse(first)["scene"], "Splash");
    const auto board = nlohmann::json::parse(second);
    EXPECT_EQ(board["scene"], "GamePlay");
    EXPECT_EQ(board["heroes"].size(), 2u) << "a new player's board";
}

} // namespace

namespace {

TEST_F(Program, TheBotFromTheDefaultStartSitsOutTheSplashAndItsAdThenPlays) {
    // Makes the bot's run below the second launch on this data directory; CountOpenAds has to
    // stand at 2 after both.
    ASSERT_EQ(Script("wait 7\n").status, 0); // the first launch
    const Result r = Run({"--headless", "--verbose", "--seed", "2", "--autoplay", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int battles = 0;
    // The summary line has the key "battles" but not "battle", so it isn't counted.
    while (std::getline(lines, line))
        if (nlohmann::json::parse(line).contains("battle")) ++battles;
    EXPECT_EQ(battles, 2) << r.out;
    EXPECT_NE(r.err.find("closing PressCloseTuTorial"), std::string::npos) << "closed the way a player would";
    const Result dump = Run({"--dump-prefs"});
    EXPECT_NE(dump.out.find("CountOpenAds\tint\t2\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("Tutorial\tint\t1\n"), std::string::npos) << dump.out;
}

} // namespace
