// A structure-aware target for the data file (--data FILE): inputs are JSON documents
// grown from the built-in data by a mutator that changes numbers, lists and names while
// keeping the shape, so most of them get past the reader. An accepted file builds
// "GamePlay" and plays a short battle, which must run without a crash.
#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "scenes/GameData.h"
#include "scenes/GameState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <utility>

namespace vantorel_data {
std::string_view EmbeddedGameData(); // the built-in data file
}

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {
using nlohmann::json;
constexpr int kBattleFrames = 5 * 60;

const std::string& Seed();

// Every node, so that a mutation may hit a whole list or object as well as a number.
void Leaves(json& node, std::vector<json*>& out) {
    out.push_back(&node);
    if (node.is_object() || node.is_array())
        for (auto& child : node)
            Leaves(child, out);
}

// Mostly small changes that keep a value in its range, so that most files are accepted
// and play; now and then one that must be refused.
void MutateNode(json& node, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 19);
    std::uniform_real_distribution<double> mild(0.9, 1.1);
    const int choice = pick(rng);
    if (choice <= 13 && node.is_number_float()) {
        node = node.get<double>() * mild(rng);
    } else if (choice <= 15 && node.is_number_integer()) {
        node = node.get<std::int64_t>() + (rng() % 2 == 0 ? 1 : -1);
    } else if (choice == 16 && node.is_array() && node.size() >= 2) {
        std::swap(node[rng() % node.size()], node[rng() % node.size()]);
    } else if (choice == 17 && node.is_array() && !node.empty()) {
        if (rng() % 2 == 0)
            node.erase(node.size() - 1);
        else
            node.push_back(node.back());
    } else if (choice == 18 && node.is_string()) {
        node = node.get<std::string>() + "x";
    } else if (choice == 19) {
        switch (rng() % 4) {
        case 0: node = 0; break;
        case 1:
            if (node.is_number()) node = -node.get<double>();
            break;
        case 2:
            if (node.is_number()) node = node.get<double>() * 1000.0;
            break;
        default: node = 1e300; break;
        }
    }
}

const std::string& Seed() {
    static const std::string seed(vantorel_data::EmbeddedGameData());
    return seed;
}
} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::mt19937 rng(seed);
    json doc = json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Now and then a byte-level change, so the reader's errors are reached as well.
        if (size > 0 && rng() % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
        doc = json::parse(Seed());
    }
    const int changes = rng() % 10 < 7 ? 1 : 2;
    for (int i = 0; i < changes; ++i) {
        // Collected again each time: a change may replace a list and everything in it.
        std::vector<json*> nodes;
        Leaves(doc, nodes);
        MutateNode(*nodes[rng() % nodes.size()], rng);
    }
    const std::string text = doc.dump();
    if (text.size() > maxSize) return size;
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    // VT_FUZZ_STATS=1 prints how many inputs were played at exit.
    static long inputs = 0, played = 0;
    static const bool stats = [] {
        if (std::getenv("VT_FUZZ_STATS"))
            std::atexit([] { std::fprintf(stderr, "battles played: %ld of %ld inputs\n", played, inputs); });
        return true;
    }();
    (void)stats;
    ++inputs;
    std::string error;
    auto parsed = GameData::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!parsed) {
        fuzz::Check(!error.empty());
        return 0;
    }
    ++played;
    ResetGameState();
    GameData::SetActive(std::move(*parsed));
    Options options;
    options.headless = true;
    options.seed = 3;
    auto app = GameApp::CreateInMemory(options);
    fuzz::Check(app->Start("GamePlay", error));
    std::ostringstream notes;
    bool pressed = false;
    GameCommands::Click(app->engine(), "PressFight", notes, &pressed);
    for (int i = 0; i < kBattleFrames; ++i)
        app->HeadlessFrame();
    app.reset();
    ResetGameState();
    return 0;
}
