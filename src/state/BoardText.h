#pragma once
// The squad as saved under "ListContainerPlayer": entries joined by "_", each entry
// "column,row,class,level" with the class word "near", "far" or "phep".
// Example: "1,0,far,0_2,0,near,0".
#include "state/EntityInfoPlayer.h"

#include <string>
#include <string_view>
#include <vector>

class BoardText {
public:
    BoardText() = delete;

    // An empty squad is the empty text; a one-hero squad has no "_".
    [[nodiscard]] static std::string Format(const std::vector<EntityInfoPlayerPtr>& squad);

    // Fresh records in text order. The empty text is an empty squad. An entry that cannot be
    // read, stands off the board, has a level outside 0-9 or takes a cell an earlier entry
    // already holds is skipped with an error line; the rest of the squad still loads, so one
    // bad entry never costs the others. A class word other than "far" or "phep" is melee.
    [[nodiscard]] static std::vector<EntityInfoPlayerPtr> Parse(std::string_view text);

    [[nodiscard]] static std::string_view ClassWord(TYPE_PLAYER type);
    [[nodiscard]] static TYPE_PLAYER ClassFromWord(std::string_view word);

    static constexpr int kColumns = 5;
    static constexpr int kRows = 3;
};
