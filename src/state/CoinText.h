#pragma once
// The coin balance as saved under "mCoin": a 64-bit integer in plain decimal, "-" only if
// negative, no grouping.
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {
class PrefStore;
}

class CoinText {
public:
    CoinText() = delete;

    [[nodiscard]] static std::string Format(std::int64_t coins);

    // A text that is not a whole 64-bit decimal reads as 0, with an error line.
    [[nodiscard]] static std::int64_t Parse(std::string_view text);

    // "mCoin" with its default "0".
    [[nodiscard]] static std::int64_t Read(const vt::PrefStore& store);
    static void Write(vt::PrefStore& store, std::int64_t coins);
};
