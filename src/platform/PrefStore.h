#pragma once
// The persistent preference store: 32-bit integers and texts by key. Every write is
// visible to the next read at once and, in a file-backed store, committed before the
// call returns. A key holds one type at a time; reading it as the other type returns
// the default, as a missing key does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct PrefEntry {
    std::string key;
    bool isText = false;
    std::int32_t intValue = 0;
    std::string textValue;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;

    [[nodiscard]] virtual std::int32_t GetInt(std::string_view key, std::int32_t def) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key, std::string_view def) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // Every entry, sorted by key (for --dump-prefs and the script's prefs command).
    [[nodiscard]] virtual std::vector<PrefEntry> All() const = 0;

    // A quiet moment (a scene load): a file-backed store may fold its journal back into
    // the file here instead of stalling a later write. Returns false on failure.
    virtual bool Checkpoint() { return true; }
};

// "key<TAB>type<TAB>value" lines, sorted by key, type "int" or "text".
std::string FormatPrefDump(const PrefStore& store);

} // namespace vt
