/*
 * Clamps integers to the bounds their users rely on. A value out of range becomes the nearest
 * bound instead of being rejected, so a stored level of -5 reads as 0.
 */
#include "state/StoredInt.h"

#include "platform/PrefStore.h"
#include "state/PrefKeys.h"

#include <algorithm>
#include <limits>

std::int32_t StoredInt::ReadLevel(const vt::PrefStore& store) {
    return ClampLevel(store.GetInt(PrefKeys::level, PrefKeys::levelDefault));
}

std::int32_t StoredInt::ClampLevel(std::int32_t level) {
    return std::clamp(level, PrefKeys::LevelMin, PrefKeys::LevelMax);
}

std::int32_t StoredInt::ClampToInt32(std::int64_t value) {
    // The clamp runs in 64 bits before the cast; casting 3000000000 first would not keep its
    // value.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
