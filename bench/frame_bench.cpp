// What a headless frame and a headless start cost. Each case is repeated on a fresh game
// and reported as min / median / max of the repetitions (per frame for the frame cases).
//
//   build-rel/frame_bench                      all cases
//   build-rel/frame_bench --benchmark_filter=FullBoard
//
// VT_BENCH_FRAMES=N times N frames per repetition instead of 120, so that a profile of a
// frame case is mostly its frames, not the game's start:
//   VT_BENCH_FRAMES=20000 perf record -g build-rel/frame_bench --benchmark_filter=IdleBoard
#include "BenchDir.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Sprites.h"
#include "scenes/GameState.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 15;
constexpr int kWarmFrames = 30;   // past the fight's first frames, where units spawn
constexpr int kTimedFrames = 120; // two seconds of battle

int TimedFrames() {
    static const int n = [] {
        const char* v = std::getenv("VT_BENCH_FRAMES");
        const int asked = v ? std::atoi(v) : 0;
        return asked > 0 ? asked : kTimedFrames;
    }();
    return n;
}

Options HeadlessOptions(const BenchDir& dir) {
    Options o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = dir.Path().string();
    o.offline = true;
    return o;
}

std::unique_ptr<GameApp> StartGamePlay(const BenchDir& dir) {
    std::string error;
    auto app = GameApp::Create(HeadlessOptions(dir), error);
    if (!app || !app->Start("GamePlay", error)) throw std::runtime_error(error);
    return app;
}

// A returning player at stored `level` with `squad` on the board, in "GamePlay".
std::unique_ptr<GameApp> StartBoard(const BenchDir& dir, int level, const std::string& squad) {
    ResetGameState();
    {
        auto first = StartGamePlay(dir);
        first->engine().prefs().SetInt("FirstGame", 1);
        first->engine().prefs().SetInt("level", level);
        first->engine().prefs().SetString("ListContainerPlayer", squad);
    }
    ResetGameState();
    return StartGamePlay(dir);
}

// `count` heroes of `level` (0-based) filling the 5 x 3 board from its first row, near
// and far ones alternating.
std::string Squad(int count, int level) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (!s.empty()) s += '_';
        s += std::to_string(i % 5) + "," + std::to_string(i / 5) + "," + (i % 2 ? "far" : "near") + "," +
             std::to_string(level);
    }
    return s;
}

void Press(GameApp& app, const std::string& button) {
    std::ostringstream notes;
    bool pressed = false;
    const std::string error = GameCommands::Click(app.engine(), button, notes, &pressed);
    if (!error.empty() || !pressed) throw std::runtime_error("could not press " + button + ": " + error);
}

// Times TimedFrames() frames per repetition; the reported time is one frame's.
void RunFrames(benchmark::State& state, int level, int heroes, bool fight) {
    int fighting = 0;
    int timed = 0;
    for (auto _ : state) {
        BenchDir dir("frame");
        auto app = StartBoard(dir, level, Squad(heroes, 4));
        if (fight) Press(*app, "PressFight");
        for (int i = 0; i < kWarmFrames; ++i)
            app->HeadlessFrame();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < TimedFrames(); ++i)
            app->HeadlessFrame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / TimedFrames());
        CreateGridPlayer* board = CreateGridPlayer::instance.get();
        fighting += board && board->isStartFight && !board->isWinGame && !board->isLoseGame ? 1 : 0;
        ++timed;
        app.reset();
        ResetGameState();
    }
    // 1 when every repetition was still mid-battle at its last timed frame.
    if (fight) state.counters["still_fighting"] = static_cast<double>(fighting) / std::max(timed, 1);
}

template <class... A> void Register(const char* name, void (*fn)(benchmark::State&, A...), A... args) {
    auto* b = benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { fn(s, args...); });
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// "GamePlay" loaded headless up to and including its first frame, store open included, as
// a fresh process meets it: each repetition runs in a child forked before this process has
// painted any picture, so nothing painted by an earlier repetition is reused.
void StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            double seconds = -1.0;
            if (vt::Sprites::generation() == 0) { // cold, as a new process is
                BenchDir dir("frame");
                ResetGameState();
                const auto start = std::chrono::steady_clock::now();
                auto app = StartGamePlay(dir);
                const auto end = std::chrono::steady_clock::now();
                seconds = std::chrono::duration<double>(end - start).count();
            }
            const ssize_t n = write(fds[1], &seconds, sizeof seconds);
            _exit(n == sizeof seconds ? 0 : 1);
        }
        close(fds[1]);
        double seconds = -1.0;
        const ssize_t n = read(fds[0], &seconds, sizeof seconds);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (n != sizeof seconds || seconds < 0.0) {
            state.SkipWithError("the start must run first, before any picture is painted in this process");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

#ifdef VANTOREL_BINARY
// The program itself: a headless run of "GamePlay" with an empty script, from exec to exit.
void ProcessStartToExit(benchmark::State& state) {
    for (auto _ : state) {
        BenchDir dir("frame");
        const std::string dataDir = dir.Path().string();
        std::vector<std::string> args{VANTOREL_BINARY, "--headless", "--data-dir", dataDir,
                                      "--scene",       "GamePlay",   "--script",   "/dev/null"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        int status = 0;
        if (rc == 0) waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not run to a clean exit");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
#endif

void RegisterStartup(const char* name, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, fn)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

const bool registered = [] {
    // First: its children must fork from a process that has painted nothing yet.
    RegisterStartup("Startup/GamePlay_to_first_frame", StartToFirstFrame);
#ifdef VANTOREL_BINARY
    RegisterStartup("Startup/process_to_exit_after_first_frame", ProcessStartToExit);
#endif
    Register("FullBoard/15heroes_level25_fight", RunFrames, 25, 15, true);
    Register("SmallBoard/1hero_level0_fight", RunFrames, 0, 1, true);
    Register("IdleBoard/15heroes_nofight", RunFrames, 25, 15, false);
    // Growth with the number of units: 1, 5, 15 heroes against a small and a large wave.
    for (int heroes : {1, 5, 15})
        for (int level : {0, 25}) {
            static std::vector<std::string> names;
            names.push_back("Scaling/" + std::to_string(heroes) + "heroes_level" + std::to_string(level));
            Register(names.back().c_str(), RunFrames, level, heroes, true);
        }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
