#pragma once
// A preference store that lives only in memory: for tests and for runs that must not
// touch the data directory. Same rules as the file-backed store. Not thread-safe.
#include "platform/PrefStore.h"

#include <map>

namespace vt {

class MemoryPrefStore final : public PrefStore {
public:
    MemoryPrefStore() = default;

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override;
    void SetString(std::string_view key, std::string_view value) override;
    [[nodiscard]] std::vector<PrefEntry> All() const override;

private:
    // std::map keeps All() sorted by key, byte by byte.
    std::map<std::string, PrefEntry, std::less<>> entries_;
};

} // namespace vt
