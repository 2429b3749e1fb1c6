/*
 * Turns a list of levels into comma-separated text and back. Format writes the list as it stands;
 * Parse keeps the order but lets through only distinct levels within range.
 */
#include "state/LevelList.h"

#include "platform/Log.h"
#include "state/ConstanceGame.h"
#include "state/TextPieces.h"

#include <algorithm>

std::string LevelList::Format(const std::vector<std::int32_t>& levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(levels[i]);
    }
    return text;
}

std::vector<std::int32_t> LevelList::Parse(std::string_view text) {
    std::vector<std::int32_t> levels;
    if (text.empty()) return levels;

    TextPieces::SkipReport skipped("level list");
    for (std::string_view piece : TextPieces::Split(text, ',')) {
        const auto level = TextPieces::ParseInt32(piece);
        // Stays null for an accepted piece. The number test must come first, since the others read
        // *level.
        const char* why = nullptr;
        if (!level)
            why = "not a number";
        else if (*level < 0 || *level >= ConstanceGame::NUMBER_PLAYER)
            why = "level is out of range";
        else if (std::find(levels.begin(), levels.end(), *level) != levels.end())
            why = "level is listed twice";
        // For example, "0,3,x,3,12" gives 0 and 3: "x" is not a number, the second 3 is a repeat
        // and 12 is out of range.
        if (why) {
            skipped.Skip([&] { return "skipped " + TextPieces::Quote(piece) + ": " + why; });
            continue;
        }
        levels.push_back(*level);
    }
    return levels;
}
