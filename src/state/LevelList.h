#pragma once
// Levels of one class ever reached, as saved under "ListUnlockedPlayer...": decimal levels
// joined by "," in the order they were added, e.g. "0,1,3".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LevelList {
public:
    LevelList() = delete;

    [[nodiscard]] static std::string Format(const std::vector<std::int32_t>& levels);

    // The empty text is an empty list. Pieces that are not a number, levels outside 0-9 and
    // repeats are skipped with an error line (a panel indexes its cards by these levels).
    [[nodiscard]] static std::vector<std::int32_t> Parse(std::string_view text);
};
