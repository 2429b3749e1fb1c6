// Feeds arbitrary scripts to the script runner of a headless game in "GamePlay": every
// line runs or stops the script with a reason, never a crash. Long waits are cut short
// (a wait of a day is valid and only slow), and the game starts afresh now and then so
// that what the scripts build up stays small.
#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/ScriptRunner.h"
#include "scenes/GameState.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {
constexpr int kInputsPerGame = 500;
constexpr std::size_t kMaxLines = 64;

// "wait 86400" -> "wait 1", "frames 100000" -> "frames 60"; anything else as it is, so
// the parsers still see every malformed number.
std::string Shorten(std::string line) {
    const auto words = SplitWords(line);
    if (words.size() == 2 && (words[0] == "wait" || words[0] == "frames" || words[0] == "clock")) {
        char* end = nullptr;
        const std::string number(words[1]);
        const double v = std::strtod(number.c_str(), &end);
        if (end && *end == '\0' && v > 1.0) return std::string(words[0]) + (words[0] == "frames" ? " 60" : " 1");
    }
    return line;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static std::unique_ptr<GameApp> app;
    static int inputs = 0;
    if (!app || ++inputs % kInputsPerGame == 0) {
        app.reset();
        ResetGameState();
        Options options;
        options.headless = true;
        options.seed = 1;
        app = GameApp::CreateInMemory(options);
        std::string error;
        fuzz::Check(app->Start("GamePlay", error));
    }
    std::ostringstream out, notes;
    ScriptRunner runner(
        app->engine(), [] { app->HeadlessFrame(); }, out);
    GameCommands::Register(runner, app->engine(), out, notes);

    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (std::size_t n = 0; n < kMaxLines && std::getline(text, line); ++n) {
        if (!runner.RunLine(Shorten(line)).empty()) break;
    }
    return 0;
}
