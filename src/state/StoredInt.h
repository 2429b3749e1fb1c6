#pragma once
// Reading and writing the integers whose stored value must stay in bounds.
#include <cstdint>

namespace vt {
class PrefStore;
}

class StoredInt {
public:
    StoredInt() = delete;

    // "level" clamped to [PrefKeys::LevelMin, PrefKeys::LevelMax]: a wild stored value must not
    // send the level lookup or "level + 1" labels out of range.
    [[nodiscard]] static std::int32_t ReadLevel(const vt::PrefStore& store);
    [[nodiscard]] static std::int32_t ClampLevel(std::int32_t level);

    // Prices and sums are worked out in 64 bits and stored clamped to the 32-bit range.
    [[nodiscard]] static std::int32_t ClampToInt32(std::int64_t value);
};
