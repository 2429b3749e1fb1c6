// Cost of one committed preference write on the SQLite store, as the game pays it on
// the main thread.
//
//   build-rel/prefs_write_bench --benchmark_filter=Set     steady writes: p50 / p99 / max per write
//   build-rel/prefs_write_bench --benchmark_filter=Burst   8000 writes back to back on a new store,
//                                                         15 times: min / median / max of each figure
//
// The tail is where a WAL checkpoint, a WAL that grows or an fsync shows up; the burst's
// max_us is the longest the main thread waited on one write.
#include "BenchDir.h"
#include "platform/SqlitePrefStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Percentile(std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

void ReportTimes(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
}

// The game rewrites a few dozen keys over and over.
constexpr int kKeyCount = 32;
constexpr int kBurstWrites = 8000;
constexpr int kBurstRepetitions = 15;
// About the size of a saved squad text.
const std::string kSquad = "0,1,2,1;1,2,1,3;2,0,3,1;3,1,4,2;4,2,0,1;5,0,1,1;6,1,2,2;7,2,3,1";

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeyCount; ++i)
        keys.push_back("key" + std::to_string(i));
    return keys;
}

std::unique_ptr<vt::SqlitePrefStore> OpenStore(benchmark::State& state, const BenchDir& dir) {
    std::string error;
    auto store = vt::SqlitePrefStore::Open((dir.Path() / "prefs.db").string(), error);
    if (!store) state.SkipWithError(error.c_str());
    return store;
}

double Micros(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void RunWrites(benchmark::State& state, const char* name,
               const std::function<void(vt::SqlitePrefStore&, const std::string&, int)>& write) {
    BenchDir dir(name);
    auto store = OpenStore(state, dir);
    if (!store) return;
    const std::vector<std::string> keys = Keys();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int n = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(n % kKeyCount)];
        const auto start = std::chrono::steady_clock::now();
        write(*store, key, n);
        micros.push_back(Micros(start));
        ++n;
    }
    ReportTimes(state, micros);
}

void BM_SqliteSetString(benchmark::State& state) {
    RunWrites(state, "string", [&](vt::SqlitePrefStore& store, const std::string& key, int n) {
        store.SetString(key, kSquad + std::to_string(n));
    });
}
BENCHMARK(BM_SqliteSetString);

void BM_SqliteSetInt(benchmark::State& state) {
    RunWrites(state, "int", [](vt::SqlitePrefStore& store, const std::string& key, int n) { store.SetInt(key, n); });
}
BENCHMARK(BM_SqliteSetInt);

// A burst of writes with no pause, as fast as the store takes them: texts and integers
// in turn on a new store. The background checkpoints run through it.
void BM_SqliteBurst(benchmark::State& state) {
    const std::vector<std::string> keys = Keys();
    std::vector<double> micros;
    micros.reserve(kBurstWrites);
    for (auto _ : state) {
        state.PauseTiming();
        BenchDir dir("burst");
        auto store = OpenStore(state, dir);
        if (!store) return;
        micros.clear();
        state.ResumeTiming();
        for (int n = 0; n < kBurstWrites; ++n) {
            const std::string& key = keys[static_cast<std::size_t>(n % kKeyCount)];
            const auto start = std::chrono::steady_clock::now();
            if (n % 2)
                store->SetInt(key, n);
            else
                store->SetString(key, kSquad + std::to_string(n));
            micros.push_back(Micros(start));
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    ReportTimes(state, micros);
}
BENCHMARK(BM_SqliteBurst)
    ->Iterations(1)
    ->Repetitions(kBurstRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
