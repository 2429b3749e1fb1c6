// Cost of one committed preference write on the SQLite store, as the game pays it on
// the main thread. Reports the median and the 99th percentile per write; the tail is
// where a WAL checkpoint or an fsync shows up.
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

// The game rewrites a few dozen keys over and over.
constexpr int kKeyCount = 32;

void RunWrites(benchmark::State& state, const char* name,
               const std::function<void(vt::SqlitePrefStore&, const std::string&, int)>& write) {
    BenchDir dir(name);
    std::string error;
    auto store = vt::SqlitePrefStore::Open((dir.Path() / "prefs.db").string(), error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < kKeyCount; ++i)
        keys.push_back("key" + std::to_string(i));

    std::vector<double> micros;
    micros.reserve(1 << 16);
    int n = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(n % kKeyCount)];
        const auto start = std::chrono::steady_clock::now();
        write(*store, key, n);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++n;
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
}

void BM_SqliteSetString(benchmark::State& state) {
    // About the size of a saved squad text.
    const std::string value = "0,1,2,1;1,2,1,3;2,0,3,1;3,1,4,2;4,2,0,1;5,0,1,1;6,1,2,2;7,2,3,1";
    RunWrites(state, "string", [&](vt::SqlitePrefStore& store, const std::string& key, int n) {
        store.SetString(key, value + std::to_string(n));
    });
}
BENCHMARK(BM_SqliteSetString);

void BM_SqliteSetInt(benchmark::State& state) {
    RunWrites(state, "int", [](vt::SqlitePrefStore& store, const std::string& key, int n) { store.SetInt(key, n); });
}
BENCHMARK(BM_SqliteSetInt);

} // namespace

BENCHMARK_MAIN();
