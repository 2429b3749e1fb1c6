// One frame of the battle drawn by the software renderer into memory and read back, as
// a headless screenshot does. A window's GPU renderer is faster; this is the floor. It
// must stay well under a 60 Hz frame (16.6 ms).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"

namespace {

// The battle scene, `seconds` after Fight was pressed (0: the board before the fight).
std::unique_ptr<GameApp> Battle(double seconds) {
    Options options;
    options.headless = true;
    options.seed = 7;
    auto app = GameApp::CreateInMemory(options);
    std::string error;
    if (!app->Start("GamePlay", error)) return nullptr;
    for (int i = 0; i < 30; ++i) app->HeadlessFrame();
    if (seconds > 0) {
        std::ostringstream notes;
        if (!GameCommands::Click(app->engine(), "PressFight", notes).empty()) return nullptr;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) app->HeadlessFrame();
    }
    return app;
}

void DrawAndReadBack(benchmark::State& state, double secondsAfterFight) {
    auto app = Battle(secondsAfterFight);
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
}

void BM_BoardFrame(benchmark::State& state) { DrawAndReadBack(state, 0.0); }
void BM_BattleFrame(benchmark::State& state) { DrawAndReadBack(state, 2.0); }

// The window's loop also advances the game each frame; here both, over a whole fight.
void BM_BattleFrameWithGame(benchmark::State& state) {
    auto app = Battle(1.0);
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

} // namespace

BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameWithGame)->Unit(benchmark::kMillisecond)->Iterations(600);

BENCHMARK_MAIN();
