// Feeds arbitrary bytes to the services SDK as the remote configuration file: a fetch must
// complete or fail, never crash, and every typed read of every key must answer.
#include "FuzzSupport.h"
#include "platform/services/LocalServicesSdk.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::filesystem::path& dir = fuzz::WorkDir("remote");
    static vt::LocalServicesSdk sdk([&] {
        vt::LocalServicesOptions options;
        options.dataDir = dir;
        options.remoteConfigFile = dir / "remote_config.json";
        options.latency = 0.0;
        return options;
    }());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(dir / "remote_config.json", bytes);

    sdk.FetchAndActivate(nullptr);
    sdk.Tick();
    std::vector<std::string> keys = {"TimeShowAdsGameOver", "", "missing"};
    const auto doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_object())
        for (const auto& [key, value] : doc.items())
            keys.push_back(key);
    for (const std::string& key : keys) {
        (void)sdk.GetString(key);
        (void)sdk.GetLong(key);
        (void)sdk.GetDouble(key);
        (void)sdk.GetBool(key);
    }
    fuzz::Check(sdk.WaitForCallbacks(std::chrono::seconds(10)));
    return 0;
}
