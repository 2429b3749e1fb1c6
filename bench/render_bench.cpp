// Battle frames drawn by the software renderer into memory and read back, as a headless
// screenshot does, and as a window without a GPU draws them. The full board is the worst
// the game shows: fifteen heroes against a wave of nine, fighting, with coin pop-ups and
// projectile trails. It must stay well under a 60 Hz frame (16.6 ms); 3 ms is the aim.
//
// Each benchmark runs ten repetitions and prints their min, median and max.
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "state/PrefKeys.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fifteen heroes of every class, levels 5 to 8, against the stored level 25: nine
// enemies of levels 3 to 6, so the fight lasts.
constexpr const char* kFullBoard =
    "0,0,near,5_1,0,near,6_2,0,near,7_3,0,near,6_4,0,near,5_0,1,far,5_1,1,phep,6_2,1,far,7_3,1,phep,6_4,1,far,5_"
    "0,2,phep,4_1,2,far,6_2,2,phep,7_3,2,far,6_4,2,phep,4";

// The battle scene, `seconds` after Fight was pressed (0: the board before the fight).
std::unique_ptr<GameApp> Battle(double seconds, bool fullBoard) {
    Options options;
    options.headless = true;
    options.seed = 7;
    auto app = GameApp::CreateInMemory(options);
    if (fullBoard) {
        vt::PrefStore& prefs = app->engine().prefs();
        prefs.SetInt(PrefKeys::FirstGame, 1);
        prefs.SetInt(PrefKeys::Tutorial, 1);
        prefs.SetInt(PrefKeys::level, 25);
        prefs.SetString(PrefKeys::mCoin, "1000");
        prefs.SetString(PrefKeys::ListContainerPlayer, kFullBoard);
    }
    std::string error;
    if (!app->Start("GamePlay", error)) return nullptr;
    for (int i = 0; i < 30; ++i)
        app->HeadlessFrame();
    if (seconds > 0) {
        std::ostringstream notes;
        if (!GameCommands::Click(app->engine(), "PressFight", notes).empty()) return nullptr;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            app->HeadlessFrame();
    }
    return app;
}

void DrawAndReadBack(benchmark::State& state, double secondsAfterFight, bool fullBoard) {
    auto app = Battle(secondsAfterFight, fullBoard);
    std::string error;
    auto target = vt::SdlFrontEnd::OpenOffscreen(error);
    if (!app || !target) {
        state.SkipWithError(app ? error.c_str() : "the battle scene did not start");
        return;
    }
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        if (!target->Capture(app->engine(), nullptr, rgb, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(target->scene().lastTriangleCount());
    state.counters["draw_calls"] = static_cast<double>(target->scene().lastDrawCalls());
}

void BM_BoardFrame(benchmark::State& state) { DrawAndReadBack(state, 0.0, false); }
void BM_BattleFrame(benchmark::State& state) { DrawAndReadBack(state, 2.0, false); }
void BM_FullBoardFrame(benchmark::State& state) { DrawAndReadBack(state, 0.0, true); }
void BM_FullBattleFrame(benchmark::State& state) { DrawAndReadBack(state, 2.0, true); }

// The window's loop also advances the game each frame; here both, over a whole fight.
void BM_FullBattleFrameWithGame(benchmark::State& state) {
    auto app = Battle(1.0, true);
    std::string error;
    auto target = vt::SdlFrontEnd::OpenOffscreen(error);
    if (!app || !target) {
        state.SkipWithError("no battle or no offscreen target");
        return;
    }
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        app->HeadlessFrame();
        target->Capture(app->engine(), nullptr, rgb, error);
        benchmark::DoNotOptimize(rgb.data());
    }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

} // namespace

#define VT_REPEATED(b)                                                                                                 \
    BENCHMARK(b)                                                                                                       \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(10)                                                                                              \
        ->ReportAggregatesOnly(true)                                                                                   \
        ->ComputeStatistics("min", Min)                                                                                \
        ->ComputeStatistics("max", Max)

VT_REPEATED(BM_BoardFrame);
VT_REPEATED(BM_BattleFrame);
VT_REPEATED(BM_FullBoardFrame);
VT_REPEATED(BM_FullBattleFrame);
VT_REPEATED(BM_FullBattleFrameWithGame)->Iterations(300);

BENCHMARK_MAIN();
