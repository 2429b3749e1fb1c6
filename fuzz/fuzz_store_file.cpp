// Feeds arbitrary bytes to the store's open as the preference file: it must open it or
// refuse it, never crash. A refused file stays byte for byte as it was with nothing
// written beside it; an opened one takes a write that a second open reads back.
#include "FuzzSupport.h"
#include "platform/SqlitePrefStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    namespace fs = std::filesystem;
    const fs::path& dir = fuzz::WorkDir("store");
    fuzz::Empty(dir);
    const fs::path file = dir / "prefs.sqlite3";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(file, bytes);

    std::string error;
    auto store = vt::SqlitePrefStore::Open(file.string(), error);
    if (!store) {
        fuzz::Check(!error.empty() && error.find(file.string()) != std::string::npos);
        fuzz::Check(fuzz::ReadFile(file) == bytes);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            fuzz::Check(!fs::exists(file.string() + suffix));
        return 0;
    }
    for (const vt::PrefEntry& entry : store->All())
        fuzz::Check(entry.isText ? store->GetString(entry.key, "\x01") == entry.textValue
                                 : store->GetInt(entry.key, 0) == entry.intValue);
    const std::size_t count = store->All().size();
    store->SetInt("level", 7);
    fuzz::Check(store->Flush());
    store.reset();
    auto again = vt::SqlitePrefStore::Open(file.string(), error);
    fuzz::Check(again != nullptr);
    fuzz::Check(again->GetInt("level", -1) == 7);
    fuzz::Check(again->All().size() >= count);
    return 0;
}
