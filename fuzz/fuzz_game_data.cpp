// Feeds arbitrary bytes to the reader of the scene numbers (`--data FILE`): it must return
// numbers or an error, never crash, and numbers it accepts must be whole tables.
#include "platform/Log.h"
#include "scenes/GameData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = [] {
        vt::Log::SetSink([](vt::LogLevel, std::string_view) {});
        return true;
    }();
    (void)silenced;

    std::string error;
    const auto parsed = GameData::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!parsed) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (int type = 0; type < 3; ++type)
        if (parsed->Hero(type).hpNear.size() != static_cast<std::size_t>(GameData::kLevels)) std::abort();
    if (parsed->spawnPoints.size() < static_cast<std::size_t>(GameData::kSpawnPoints)) std::abort();
    return 0;
}
